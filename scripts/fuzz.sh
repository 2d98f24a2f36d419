#!/usr/bin/env bash
# Builds the fuzzer with clang and the sanitizers, then fuzzes whole
# calculation requests for the given number of seconds (default 60).
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/setup.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target calculate_request_fuzzer

corpus=build/fuzz/corpus
mkdir -p "$corpus"
build/fuzz/fuzz/calculate_request_fuzzer -max_total_time="$seconds" -timeout=10 \
  -max_len=4096 -print_final_stats=1 "$corpus" fuzz/seeds
