#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them, first with extended totals
# and then with double totals (-mlong-double-64, as where long double is not
# the x87 format): the adversarial tasks, each in a child process within
# limits of time and memory; a sweep of 20,000 random widest tasks and one of
# 10,000 tasks of 2^10 to 2^28 plans, with the counts of slow searches, the
# slowest and the peak memory; and the reference scan and the fast search side
# by side on the widest ranges and shorter ones. The scan is timed in the same
# run as the search. Takes about 30 minutes (14 with extended totals, 17
# with double ones, on a busy machine); the scans take most of it. The
# benchmark's own options (bench/plan_search_bench.cpp) and Google
# Benchmark's pass through: --widest_sweep=0 --middle_sweep=0 --adversarial=0
# --benchmark_filter=NONE leaves only what is asked for.
# Usage: scripts/bench.sh [options]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh bench
for preset in bench bench-long-double-64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "bench: $preset"
  start=$(date +%s)
  "build/$preset/bench/plan_search_bench" "$@"
  echo "bench: $preset took $(($(date +%s) - start)) s"
done
