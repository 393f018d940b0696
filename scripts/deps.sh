#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs: the single list of them is below.
# Quick when everything is present. As root it installs what is missing; otherwise it prints
# the command to run and exits 1. `--fuzz` adds the packages of the fuzz preset.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ pkg-config clang-format git
  # window, input, gamepad; OpenGL 3.3 core through GLVND and EGL
  libsdl2-dev libgl-dev libopengl-dev libegl-dev libgl1-mesa-dri
  # UI drawing, the interface's typeface, images
  libimgui-dev fonts-dejavu-core libstb-dev
  # 3D models (glTF 2.0)
  libtinygltf-dev
  # physics, audio (ALSA's headers to quiet its messages without a sound device)
  libbullet-dev libopenal-dev libasound2-dev
  # HTTP client, SHA-256, JSON (general; fast reading of scene files), XML, loopback HTTP
  # server for tests
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libsimdjson-dev libpugixml-dev
  libcpp-httplib-dev
  # tests, mocks, benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # headless X server (optional for the offscreen driver, used to check windowed runs)
  xvfb xauth
)
# `deps.sh --fuzz`: also what the `fuzz` preset needs: clang 16 and its libFuzzer (the default
# clang 14 fails on some coroutines once coverage instrumentation is on).
if [[ ${1:-} == --fuzz ]]; then
  packages+=(clang-16 libclang-rt-16-dev)
fi

missing=()
for pkg in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null || true)
  [[ $status == installed ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
  echo "deps.sh: all ${#packages[@]} packages installed"
  exit 0
fi

echo "deps.sh: missing packages: ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "deps.sh: not root; install them as root (or with sudo):" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
echo "deps.sh: installed ${missing[*]}"
