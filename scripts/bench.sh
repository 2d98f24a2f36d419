#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them, first with extended totals
# and then with double totals (-mlong-double-64, as where long double is not
# the x87 format): the reference scan and the fast search side by side on the
# widest ranges and shorter ones, and a sweep of random widest tasks. Takes
# about 35 minutes; the scans take most of it.
# Usage: scripts/bench.sh [Google Benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh bench
for preset in bench bench-long-double-64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  echo "bench: $preset"
  "build/$preset/bench/plan_search_bench" "$@"
done
