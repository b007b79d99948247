#!/usr/bin/env bash
# Instructions per mono sample of the drive pedals of tw_bench_vork, counted by callgrind
# over the timed blocks alone (the set-up and the warm-up pass are not counted).
#   bash bench/vork/callgrind_drive.sh [build folder] [row ...]
# Rows are the indices of the drive benchmark (BM_VorkDrivePedalMono48k/N); default all.
set -euo pipefail
build=${1:-build/release}
shift $(( $# < 1 ? $# : 1 ))
program="$build/bench/vork/tw_bench_vork"
rows=("$@")
if [ ${#rows[@]} -eq 0 ]; then
  mapfile -t rows < <("$program" --benchmark_list_tests --benchmark_filter='BM_VorkDrivePedalMono48k/' |
    sed -n 's|^BM_VorkDrivePedalMono48k/\([0-9]*\)$|\1|p')
fi
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for n in "${rows[@]}"; do
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredDriveBlock*' \
    --callgrind-out-file="$out/cg" "$program" --benchmark_filter="BM_VorkDrivePedalMono48k/$n\$" \
    --benchmark_min_time=0.1 >"$out/log" 2>&1 || { cat "$out/log"; exit 1; }
  label=$(sed -n "s|^BM_VorkDrivePedalMono48k/$n .* \([A-Za-z0-9_]*_circuit\)\$|\1|p" "$out/log" | tail -n 1)
  ir=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out/cg")
  # the timed blocks: the calls of the block function, summed over every call site
  blocks=$(awk '/^c?fn=\([0-9]+\) .*measuredDriveBlock/ { id = $1; sub(/^c?fn=/, "", id) }
                /^cfn=/ { hit = id != "" && $1 == "cfn=" id }
                /^calls=/ && hit { split($1, c, "="); total += c[2]; hit = 0 }
                END { print total + 0 }' "$out/cg")
  [ "$blocks" -gt 0 ] || { echo "row $n: no timed block counted" >&2; exit 1; }
  printf '%-28s %8.0f instructions per sample (%d blocks of 512)\n' "$label" \
    "$(echo "$ir / ($blocks * 512)" | bc -l)" "$blocks"
done
