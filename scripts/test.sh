#!/usr/bin/env bash
# Installs what is needed, checks the layers, builds the deliverables in Release (checking the
# format of the changed lines beside it) and runs every test there, runs each benchmark once
# briefly, and runs every test again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, with the ThreadSanitizer programs and the bounded fuzzing beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache takes the precompiled headers only when it may ignore their macros and
# time stamps (cmake/TarnwickHelpers.cmake).
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"

stage() { echo "==== $(date -u +%T) $*"; }

if [ "${1:-}" != "--stages" ]; then
  stage "dependencies"
  bash scripts/install-deps.sh
  stage "layers"
  # The layer order and the CMake target graph, before anything is built.
  python3 scripts/check-layers.py --self-test
  python3 scripts/check-layers.py
  export TW_CHECK_FORMAT=1
  # One virtual display for every GUI test and tool of the run.
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" bash "$PWD/scripts/test.sh" --stages
  fi
fi

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1

# ctest_summarised DIR ARGS...: ctest over DIR; when tests fail, the failures' own lines again at
# the end (a long log is read from its two ends), and the status kept.
ctest_summarised() {
  local dir=$1 status=0
  shift
  ctest --test-dir "$dir" "$@" || status=$?
  if [ "$status" != 0 ] && [ -f "$dir/Testing/Temporary/LastTest.log" ]; then
    echo "---- the failures in $dir, again:"
    grep -E -A 4 ': Failure$|ERROR: AddressSanitizer|runtime error' "$dir/Testing/Temporary/LastTest.log" | head -n 120 || true
    grep -E '^\[  FAILED  \] [A-Za-z]' "$dir/Testing/Temporary/LastTest.log" | sort -u | head -n 40 || true
  fi
  return "$status"
}

# run_parallel_start / run_parallel_add NAME COMMAND... / run_parallel_end: independent
# commands, at most $jobs at once, each with its own log; the end prints the log of every
# command that failed and fails then.
run_parallel_start() { parallel_dir=$(mktemp -d); }
# A pool beside another stage takes its number of commands at once from the file
# $parallel_slots_file, which grows when that stage ends.
parallel_slots() {
  if [ -n "${parallel_slots_file:-}" ]; then cat "$parallel_slots_file"; else echo "$jobs"; fi
}
run_parallel_add() {
  local name=$1
  shift
  while [ "$(jobs -rp | wc -l)" -ge "$(parallel_slots)" ]; do
    if [ -n "${parallel_slots_file:-}" ]; then sleep 0.2; else wait -n || true; fi
  done
  ( status=0; "$@" >"$parallel_dir/$name.log" 2>&1 || status=$?; echo "$status" >"$parallel_dir/$name.rc" ) &
}
run_parallel_end() {
  wait
  local failed=0 rc name
  for rc in "$parallel_dir"/*.rc; do
    name=$(basename "$rc" .rc)
    if [ "$(cat "$rc")" != 0 ]; then
      cat "$parallel_dir/$name.log"
      echo "$1: $name failed (status $(cat "$rc"))" >&2
      failed=1
    else
      echo "$1: $name passed"
    fi
  done
  rm -rf "$parallel_dir"
  [ "$failed" = 0 ]
}

# Each test program runs as a few gtest shards: starting a program costs more than most
# single tests (one ctest test per test case is for working on an area). Each program's test
# files compile eight at a time as one: they share most of their headers.

# The format check is one process: it runs beside the Release build, which waits for it.
format_pid=
if [ "${TW_CHECK_FORMAT:-0}" = 1 ]; then
  mkdir -p build
  format_log=build/format.log
  bash scripts/check-format.sh >"$format_log" 2>&1 &
  format_pid=$!
fi
# The ThreadSanitizer programs (the engine's, the modules' and the processor's, and the cloning
# run with its fitting thread beside the audio blocks and the timer) build beside the Release
# build, the benchmarks (whose figures mean nothing in this short run) and the sanitizer build,
# at the lowest priority: they take the cores those leave idle, and every core once the sanitizer
# build is done (so all the jobs: the largest compile takes 1.5 GB, most under 1 GB). The build
# is stopped while the Release tests run: no test runs beside a build. It links the Release build's
# circuit kernel parts (common/spice/CMakeLists.txt), so what needs them waits for that build.
# It compiles at -O1: a quarter less compile time than at -O2, the same accesses checked, and its
# programs run a tenth slower.
release_built=build/.release-built
tsan_build() {
  cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_BENCH=OFF \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_C_FLAGS=-fsanitize=thread \
    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DTW_ONLY_AREAS="engine;modules;processor;belvotrix" -DTW_UNITY_TESTS=8 \
    "-DTW_KERNEL_OBJECTS_FROM=$PWD/build/release"
  nice -n 19 cmake --build build/tsan -j "$jobs" --target tw_juce tw_engine tw_circuits
  while [ ! -e "$release_built" ]; do sleep 1; done
  nice -n 19 cmake --build build/tsan -j "$jobs" --target tw_tests_engine tw_tests_engine_tsan \
    tw_tests_modules tw_tests_processor tw_tests_belvotrix_clonefit
}
mkdir -p build
rm -f "$release_built"
tsan_log=build/tsan-build.log
# Its own process group, so that a failed stage stops it with all its compilers.
set -m
tsan_build >"$tsan_log" 2>&1 &
set +m
tsan_pid=$!
# A stopped group takes the signal once it goes on.
trap 'kill -- -"$tsan_pid" 2>/dev/null || true; kill -CONT -- -"$tsan_pid" 2>/dev/null || true' EXIT

stage "Release build (the ThreadSanitizer programs start building beside it)"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTW_TEST_SHARDS=8 -DTW_UNITY_TESTS=8
cmake --build build/release -j "$jobs"
touch "$release_built"
if [ -n "$format_pid" ]; then
  stage "format"
  format_status=0
  wait "$format_pid" || format_status=$?
  cat "$format_log"
  [ "$format_status" = 0 ]
fi
stage "each test file compiles on its own"
# The build above compiles test files in batches; the README's build compiles each alone.
python3 scripts/check-alone.py build/release -j "$jobs"
stage "Release tests (the ThreadSanitizer build waits)"
# The stock ngspice program's answers to the reference decks, kept for the sanitizer build's tests
# (tests/support/ngspice_reference.h): the same decks on the same program, so it runs each once.
export TW_NGSPICE_REFERENCE_CACHE="$PWD/build/ngspice-reference"
rm -rf "$TW_NGSPICE_REFERENCE_CACHE"
kill -STOP -- -"$tsan_pid" 2>/dev/null || true
ctest_summarised build/release -j "$jobs" --timeout 600
kill -CONT -- -"$tsan_pid" 2>/dev/null || true

# The benchmarks run once, briefly (their figures mean nothing in so short a run), beside the
# sanitizer build: most end within seconds, and the build takes the cores they leave.
stage "sanitizer build (the benchmarks run and the ThreadSanitizer programs build beside it)"
bench_log=build/benchmarks.log
bash scripts/run-benchmarks.sh build/release >"$bench_log" 2>&1 &
bench_pid=$!
# Its content (modules, rig, pictures) is written by the Release build's tools: the same content, sooner.
# It links the Release build's JUCE: JUCE compiles without the sanitizers there too, with the same macros.
# The test programs' own files compile without them too, so most programs link the Release build's
# objects of them (TW_TEST_OBJECTS_FROM, cmake/TarnwickHelpers.cmake).
# It compiles the circuit kernel parts at -Og (cmake/TarnwickFlags.cmake): a quarter of their compile
# time at -O2, the same results, and the tests that play them no slower. It takes the copies without AVX
# everywhere, the ones the Release build's tests do not take, so it links the Release build's AVX
# power parts: it runs them only where a test compares them with those it checks.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_SANITIZE=ON -DTW_BUILD_BENCH=OFF -DTW_UNITY_TESTS=8 \
  -DTW_TEST_SHARDS=8 "-DTW_CONTENT_TOOLS_DIR=$PWD/build/release" "-DTW_JUCE_LIBRARY=$PWD/build/release/libtw_juce.a" \
  "-DTW_TEST_OBJECTS_FROM=$PWD/build/release" \
  -DTW_KERNEL_OPTIMIZE=-Og -DTW_TAKE_AVX_COPIES=OFF "-DTW_KERNEL_OBJECTS_FROM=$PWD/build/release" \
  '-DTW_KERNEL_OBJECTS_TAKEN=_avx[.]cpp$'
cmake --build build/sanitize -j "$jobs"
bench_status=0
wait "$bench_pid" || bench_status=$?
cat "$bench_log"
[ "$bench_status" = 0 ]
stage "ThreadSanitizer build (the rest)"
tsan_status=0
wait "$tsan_pid" || tsan_status=$?
trap - EXIT
if [ "$tsan_status" != 0 ]; then
  cat "$tsan_log"
  echo "ThreadSanitizer build failed (status $tsan_status)" >&2
  exit "$tsan_status"
fi
tail -n 2 "$tsan_log"

# ---- The ThreadSanitizer programs and the bounded fuzzing, in one pool that runs beside the
# sanitizer tests on one core (they run on the others) and takes every core when they end.
# Each cloning test runs on its own, first: its fitting runs take most of the pool. A race
# ThreadSanitizer reports fails the run. The fuzzing is the mutation driver over every parser of
# outside data, on the sanitizer build, a few seconds per target; a fault stops the script with
# the input saved as build/sanitize/fuzz-crash-<target>.bin.
tsan_one() {
  env TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "build/tsan/tests/$1" "${@:2}"
}
fuzz_one() {
  cd build/sanitize && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timeout 60 tests/fuzz/tw_fuzz "$1" --seconds 8 --regressions ../../tests/fuzz/regressions
}
tsan_and_fuzz() {
  local clonefit=belvotrix/clonefit/tw_tests_belvotrix_clonefit clonefit_tests test program target
  clonefit_tests=$(tsan_one "$clonefit" --gtest_list_tests | awk '/^[^ ]/ { suite = $1 } /^  [^ ]/ { print suite $1 }')
  [ -n "$clonefit_tests" ]
  run_parallel_start
  for test in $clonefit_tests; do
    run_parallel_add "tw_tests_belvotrix_clonefit.${test//\//_}" tsan_one "$clonefit" --gtest_filter="$test"
  done
  for program in engine/tw_tests_engine engine/tw_tests_engine_tsan modules/tw_tests_modules processor/tw_tests_processor; do
    run_parallel_add "$(basename "$program")" tsan_one "$program"
  done
  for target in $(build/sanitize/tests/fuzz/tw_fuzz --list); do
    run_parallel_add "fuzz.$target" fuzz_one "$target"
  done
  run_parallel_end "ThreadSanitizer and fuzzing"
}
side_jobs=1
test_jobs=$(( jobs > 1 ? jobs - 1 : 1 ))
slots_file=$(mktemp)
echo "$side_jobs" >"$slots_file"
side_log=build/tsan-and-fuzz.log
set -m
( parallel_slots_file=$slots_file; tsan_and_fuzz ) >"$side_log" 2>&1 &
set +m
side_pid=$!
trap 'kill -- -"$side_pid" 2>/dev/null || true' EXIT

stage "sanitizer tests (the ThreadSanitizer programs and the fuzzing beside them)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest_summarised build/sanitize -j "$test_jobs" --timeout 900
echo "$jobs" >"$slots_file"
stage "ThreadSanitizer and fuzzing (the rest)"
side_status=0
wait "$side_pid" || side_status=$?
trap - EXIT
rm -f "$slots_file"
cat "$side_log"
[ "$side_status" = 0 ]
# ---- end of ThreadSanitizer and fuzzing
stage "done"
