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

# Each test program runs as a few gtest shards: under ASan, starting a program costs more
# than most single tests.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON -DTW_BUILD_BENCH=OFF \
  -DTW_TEST_SHARDS=8
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_headless ctest --test-dir build/sanitize -j "$jobs" --timeout 900

# ---- Fuzzing (bounded): the mutation driver over every parser of outside data, on the
# sanitizer build, a few seconds per target; a fault stops the script with the input
# saved as build/sanitize/fuzz-crash-<target>.bin.
fuzz_driver=build/sanitize/tests/fuzz/tw_fuzz
for target in $(run_headless "$fuzz_driver" --list); do
  ( cd build/sanitize && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_headless timeout 60 tests/fuzz/tw_fuzz "$target" --seconds 8 --regressions ../../tests/fuzz/regressions )
done
# ---- end of fuzzing

# --- ThreadSanitizer: the engine's, the modules' and the processor's test programs -------
# Only those areas and no benchmarks, so the build stays small; a reported race fails the run.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DTW_ONLY_AREAS="engine;modules;processor"
cmake --build build/tsan -j "$jobs" --target tw_tests_engine tw_tests_engine_tsan tw_tests_modules tw_tests_processor
for program in engine/tw_tests_engine engine/tw_tests_engine_tsan modules/tw_tests_modules processor/tw_tests_processor; do
  echo "ThreadSanitizer: $program"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_headless "build/tsan/tests/$program"
done
# --- end of ThreadSanitizer ----------------------------------------------------------------
