// Stops the build of anything that includes the calculation core where the
// compiler is told it may change floating-point results. The core must give
// the answers of the arithmetic as written, bit for bit: infinite totals,
// NaN costs and the sign of zero all matter. Every core header includes this.
#pragma once

#if defined(__FAST_MATH__)
#error "the calculation core must not be built with -ffast-math: it changes the totals"
#elif defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__
#error "the calculation core must not be built with -ffinite-math-only: it tests for infinity"
#endif
