#!/usr/bin/env bash
# Builds the fuzzer with clang and the sanitizers, then fuzzes whole
# calculation requests for the given number of seconds (default 60). The
# sanitizers and libFuzzer name functions, files and lines through the
# llvm-symbolizer of clang's own version (Debian's llvm-<version> package).
# Usage: scripts/fuzz.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

scripts/setup.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target calculate_request_fuzzer

llvm_version=$(clang++ -dumpversion)
llvm_version=${llvm_version%%.*}
symbolizer=
for candidate in "/usr/lib/llvm-$llvm_version/bin/llvm-symbolizer" \
                 "$(command -v "llvm-symbolizer-$llvm_version" || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then symbolizer=$candidate; break; fi
done
[ -n "$symbolizer" ] || {
  echo "fuzz: llvm-symbolizer $llvm_version is missing (package llvm-$llvm_version), so a crash would show bare addresses" >&2
  exit 1
}
export ASAN_SYMBOLIZER_PATH=$symbolizer UBSAN_SYMBOLIZER_PATH=$symbolizer
# The sanitizers look for the name llvm-symbolizer on PATH, too.
PATH="$(dirname "$(readlink -f "$symbolizer")"):$PATH"

corpus=build/fuzz/corpus
mkdir -p "$corpus"
build/fuzz/fuzz/calculate_request_fuzzer -max_total_time="$seconds" -timeout=10 \
  -max_len=4096 -print_final_stats=1 "$corpus" fuzz/seeds
