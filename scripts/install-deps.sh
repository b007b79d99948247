#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the programs need.
# Non-interactive; works as root or through sudo; does nothing when all is present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3 patch
  juce-modules-source
  libngspice0-dev ngspice libopusfile-dev libopus-dev libopusenc-dev libcurl4-openssl-dev
  espeak-ng
  libcereal-dev libeigen3-dev libtcc-dev libexpat1-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libfftw3-dev
  libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  ladspa-sdk libasound2-dev libjack-jackd2-dev jackd2
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxext-dev libxcomposite-dev libxrender-dev libgl-dev
  libgtk-3-dev libwebkit2gtk-4.0-dev
  xvfb xauth
  fonts-inter
  clang-format
  ardour
  guitarix-lv2 lilv-utils liblilv-dev lv2-dev
  zam-plugins
  openssl
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
