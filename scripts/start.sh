#!/usr/bin/env bash
# Installs what is needed, builds the deliverables in Release and starts the standalone Tarnwick.
# The tests are built by scripts/test.sh (or `cmake --build build/release`).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
# The standalone brings its helper programs and the shared folder's content.
cmake --build build/release -j "$(nproc)" --target Tarnwick_Standalone Tarnwick_VST3 Belvotrix

app=build/release/plugin/Tarnwick_artefacts/Release/Standalone/Tarnwick
if [ ! -x "$app" ]; then
  echo "start.sh: the build did not make $app" >&2
  exit 1
fi
exec "$app"
