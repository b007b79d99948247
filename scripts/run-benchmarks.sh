#!/usr/bin/env bash
# Runs every benchmark program of a build once, briefly, so that a benchmark that crashes
# or reports an error is seen. The figures of such a short run mean nothing.
#   bash scripts/run-benchmarks.sh [build folder]     (default: build/release)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
# Long enough for one measured run of each benchmark, short enough for the whole step to stay short.
min_time=0.01

mapfile -t programs < <(find "$build/bench" -type f -name 'tw_bench_*' -perm -u+x 2>/dev/null | sort)
if [ ${#programs[@]} -eq 0 ]; then
  echo "run-benchmarks: no benchmark programs under $build/bench (is it a Release build with TW_BUILD_BENCH on?)" >&2
  exit 1
fi

failed=()
log=$(mktemp)
trap 'rm -f "$log"' EXIT
for p in "${programs[@]}"; do
  start=$SECONDS
  status=0
  "$p" --benchmark_min_time="$min_time" --benchmark_color=false >"$log" 2>&1 || status=$?
  # Google Benchmark still exits 0 when a benchmark calls SkipWithError.
  if [ "$status" -ne 0 ] || grep -q 'ERROR OCCURRED' "$log"; then
    cat "$log"
    echo "run-benchmarks: $p failed (status $status)" >&2
    failed+=("$p")
  else
    echo "run-benchmarks: $(basename "$p") ran in $((SECONDS - start)) s"
  fi
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "run-benchmarks: ${#failed[@]} of ${#programs[@]} benchmark programs failed: ${failed[*]}" >&2
  exit 1
fi
echo "run-benchmarks: all ${#programs[@]} benchmark programs ran"
