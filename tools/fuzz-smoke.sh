#!/bin/sh
# Builds the board file fuzzer with clang and runs it for a bounded time on a scratch copy of
# the seed corpus, so the committed corpus never changes. A fault leaves its input in
# BUILD_DIR/fuzz-artifacts and fails the run. Inputs may grow past the reader's size limit.
# Usage: tools/fuzz-smoke.sh [BUILD_DIR] [SECONDS]
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-fuzz}
seconds=${2:-60}

# The fuzz build must use clang: a directory configured with another compiler starts afresh.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTATAYOKO_BUILD_FUZZ=ON -DTATAYOKO_BUILD_UI=OFF -DTATAYOKO_BUILD_TESTS=OFF -DTATAYOKO_WERROR=ON
cmake --build "$build" --target board_file_fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/corpus" "$build/fuzz-artifacts"
cp fuzz/corpus/* data/BANDATA.txt "$scratch/corpus/"
if [ -d tests/soak/regressions ]; then
  cp tests/soak/regressions/* "$scratch/corpus/" 2>/dev/null || true
fi

echo "Fuzzing the board file reader for ${seconds} s"
status=0
"$build/bin/board_file_fuzz" "$scratch/corpus" -max_total_time="$seconds" -timeout=10 \
  -rss_limit_mb=2048 -max_len=1100000 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz-artifacts/" >"$scratch/log" 2>&1 || status=$?
grep -E '^(#[0-9]+.*DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)' \
  "$scratch/log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$scratch/log"
  echo "fuzz-smoke: the fuzzer found a fault; its input is in $build/fuzz-artifacts/" >&2
  exit 1
fi
echo "fuzz-smoke: no fault"
