#!/usr/bin/env bash
# Builds the optimised benchmarks and runs them: the reference scan and the
# fast plan search side by side on the widest ranges. Takes about eight minutes.
# Usage: scripts/bench.sh [Google Benchmark options]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh bench
cmake --preset bench >/dev/null
cmake --build --preset bench
build/bench/bench/plan_search_bench "$@"
