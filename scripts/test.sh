#!/usr/bin/env bash
# Builds and runs every test: a normal build, a build under AddressSanitizer + UBSan, and the
# fuzz targets (clang) replaying their seed corpora.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

# The committed .clang-format is a gate, not a suggestion.
if git rev-parse --git-dir >/dev/null 2>&1; then
    git ls-files -z '*.cpp' '*.h'
else
    find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0
fi | xargs -0 clang-format --dry-run --Werror

cmake -S . -B build -DQN_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-san -DQN_SANITIZE=ON -DQN_WERROR=ON -DQN_BENCH=OFF >/dev/null
cmake --build build-san -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-san --output-on-failure -j "$jobs"

CXX=clang++ cmake -S . -B build-fuzz -DQN_FUZZ=ON -DQN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target qn_fuzzers
ctest --test-dir build-fuzz --output-on-failure -L fuzz
