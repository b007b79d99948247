#!/usr/bin/env bash
# Runs a command on a virtual display of its own. Test programs run side by side: on one shared
# display another program's new window takes the focus, and JUCE then closes an open menu or
# hover label under a test that is measuring it.
#   bash scripts/own-display.sh program [arguments...]
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
numberFile=$(mktemp)
# -displayfd: the server picks a free display number and writes it once it accepts clients
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$numberFile" 2>/dev/null &
server=$!
stop() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$numberFile"; }
trap 'stop; exit 143' TERM INT
for _ in $(seq 200); do
  [ -s "$numberFile" ] && break
  if ! kill -0 "$server" 2>/dev/null; then break; fi
  sleep 0.05
done
number=$(tr -dc '0-9' <"$numberFile")
if [ -z "$number" ]; then
  echo "own-display: Xvfb did not start" >&2
  stop
  exit 1
fi
DISPLAY=":$number" "$@"
status=$?
stop
exit "$status"
