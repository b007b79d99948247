#!/usr/bin/env bash
# Runs every benchmark program of a build once, briefly, so that a benchmark that crashes
# or reports an error is seen. The figures of such a short run mean nothing, so the
# programs run side by side (TW_BENCH_JOBS at once, default: the number of cores).
#   bash scripts/run-benchmarks.sh [build folder]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
jobs=${TW_BENCH_JOBS:-$(nproc)}
# Long enough for one measured run of each benchmark, short enough for the whole step to stay short.
min_time=0.01

mapfile -t programs < <(find "$build/bench" -type f -name 'tw_bench_*' -perm -u+x 2>/dev/null | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "run-benchmarks: no benchmark programs under $build/bench (is it a Release build with TW_BUILD_BENCH on?)" >&2
  exit 1
fi

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
run_one() {
  local p=$1 name start status=0
  name=$(basename "$p")
  start=$SECONDS
  "$p" --benchmark_min_time="$min_time" --benchmark_color=false >"$logs/$name.log" 2>&1 || status=$?
  # Google Benchmark still exits 0 when a benchmark calls SkipWithError.
  if [ "$status" -eq 0 ] && grep -q 'ERROR OCCURRED' "$logs/$name.log"; then status=1; fi
  echo "$status $((SECONDS - start))" >"$logs/$name.rc"
}
for p in "${programs[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$p" &
done
wait

failed=()
for p in "${programs[@]}"; do
  name=$(basename "$p")
  read -r status seconds <"$logs/$name.rc"
  if [ "$status" -ne 0 ]; then
    cat "$logs/$name.log"
    echo "run-benchmarks: $p failed (status $status)" >&2
    failed+=("$p")
  else
    echo "run-benchmarks: $name ran in $seconds s"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "run-benchmarks: ${#failed[@]} of ${#programs[@]} benchmark programs failed: ${failed[*]}" >&2
  exit 1
fi
echo "run-benchmarks: all ${#programs[@]} benchmark programs ran"
