// The user's regional settings as the calculation reads and writes numbers
// with them: the window and the command line take them from here alike.
#pragma once

#include <string>

namespace transport {

// The decimal separator of the default locale, as UTF-8, for the core's
// reading of costs and writing of totals. On Linux Qt takes it from the
// environment (LC_ALL, else LC_NUMERIC, else LANG) with its own locale data,
// so it needs neither an application object nor the C library's locales.
std::string RegionalDecimalSeparator();

}  // namespace transport
