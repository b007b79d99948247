#!/usr/bin/env bash
# Instructions per sample of chains of tw_bench_guitarix_peer, counted by callgrind over
# the processing alone (the loading and the warm-up pass are not counted).
#   bash bench/default_rig/callgrind_peer.sh [build folder] [seconds] [block] [chain ...]
# Default chains: the plug-in with no module, 05Tangerine30, ACM 900, F30 Top Boost and
# 85BoogieMkIIC. The seconds cover the input's three levels (a third each).
# Two figures a chain: the whole pass, and the plug-ins' own share. The framework's VST3 host
# scans every parameter it hosts on each block (the plug-in's 2,000-odd MIDI controller
# parameters among them: about 10,500 instructions a block), where the peer's LV2 host
# (lilv) only calls run; so the plug-ins' own share is what runs inside the plug-in's process
# call for Tarnwick, and inside the peer chain's process (its two run calls and their port
# set-up) for the peer. Both peers are counted
# first; an amp's ratio is its own share to that of the peer of its style (clean amps to
# guitarix-clean, the others to guitarix-high-gain), as the benchmark pairs them.
set -euo pipefail
build=${1:-build/release}
seconds=${2:-3}
block=${3:-64}
shift $(( $# < 3 ? $# : 3 ))
chains=("$@")
[ ${#chains[@]} -gt 0 ] ||
  chains=(tarnwick-no-module "05Tangerine30 Amp" "ACM 900" "F30 Top Boost" "85BoogieMkIIC Amp")
program="$build/bench/default_rig/tw_bench_guitarix_peer"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# count <chain>: sets total and own (instructions per sample) and style (the benchmark's word)
count() {
  valgrind --tool=callgrind --toggle-collect='*measuredPass*' --callgrind-out-file="$out/cg" \
    "$program" --only="$1" --input_seconds="$seconds" --rounds=1 --blocks="$block" >"$out/log" 2>&1 ||
    { cat "$out/log"; exit 1; }
  local ir call mine
  ir=$(sed -n 's/^totals: *\([0-9]*\).*/\1/p' "$out/cg")
  case "$1" in
    guitarix-*) call='peerChain::process(' ;;
    *) call='juce::JuceVST3Component::process(Steinberg::Vst::ProcessData&)' ;;
  esac
  # the inclusive cost of that call (its own line, not the "non-virtual thunk to" one); awk reads
  # to the end, so that the annotation never writes into a closed pipe
  callgrind_annotate --inclusive=yes "$out/cg" >"$out/annotated"
  mine=$(awk -v f="$call" 'index($0, f) && ! index($0, "thunk") && ! done { gsub(",", "", $1); print $1; done = 1 }' \
         "$out/annotated")
  [ -n "$mine" ] || { echo "$1: no line for $call in callgrind's annotation" >&2; exit 1; }
  total=$(echo "$ir / ($seconds * 48000)" | bc -l)
  own=$(echo "$mine / ($seconds * 48000)" | bc -l)
  style=$(awk -v n="  $1 " 'index($0, n) == 1 && / ns/ { if (match($0, /  [a-z][a-z ]*$/)) print substr($0, RSTART + 2) }' \
          "$out/log" | tail -n 1)
}
report() {   # <chain> [ratio text]
  printf '%-30s block %4d: %6.0f instructions per sample, %6.0f in the plug-ins%s\n' "$1" "$block" "$total" \
    "$own" "${2:-}"
}
count guitarix-clean
clean=$own
report guitarix-clean
count guitarix-high-gain
highGain=$own
report guitarix-high-gain
for c in "${chains[@]}"; do
  case "$c" in guitarix-*) continue ;; esac
  count "$c"
  if [ "$c" = tarnwick-no-module ]; then
    report "$c"
    continue
  fi
  if [ "$style" = clean ]; then peer=guitarix-clean; base=$clean; else peer=guitarix-high-gain; base=$highGain; fi
  report "$c" "$(printf ', x%.2f %s' "$(echo "$own / $base" | bc -l)" "$peer")"
done
