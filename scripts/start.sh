#!/usr/bin/env bash
# Installs what is needed, builds everything in Release and starts the standalone Tarnwick.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"

app=$(find build/release -type f -name Tarnwick -perm -u+x 2>/dev/null | head -1 || true)
if [ -n "$app" ]; then
  exec "$app"
fi
echo "Built everything; the standalone program is not part of the build yet."
