#!/usr/bin/env bash
# Installs what is needed, checks the format of the changed lines, builds the deliverables
# in Release and runs every test there, runs each benchmark once briefly, and runs every
# test again in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache takes the precompiled headers only when it may ignore their macros and
# time stamps (cmake/TarnwickHelpers.cmake).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"

bash scripts/install-deps.sh
bash scripts/check-format.sh

# The layer order and the CMake target graph, before anything is built.
python3 scripts/check-layers.py --self-test
python3 scripts/check-layers.py

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
# Windows of the GUI tests go to a virtual display.
run_headless() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
run_headless ctest --test-dir build/release -j "$jobs" --timeout 600
bash scripts/run-benchmarks.sh build/release

cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON -DTW_BUILD_BENCH=OFF
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_headless ctest --test-dir build/sanitize -j "$jobs" --timeout 900
