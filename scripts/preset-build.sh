# Sourced by the scripts: configure (when needed) and build one CMake preset.
# shellcheck shell=bash

# Configure only when the build folder is new or the presets changed; after that the build
# step re-runs CMake by itself whenever a CMakeLists.txt or a source glob changes.
lr_configure() {
  local preset=$1 cache="build/$1/CMakeCache.txt"
  if [[ -f $cache && $cache -nt CMakePresets.json && -f build/$preset/build.ninja ]]; then
    echo "build/$preset is configured"
    return 0
  fi
  cmake --preset "$preset"
}

# lr_build <preset> [target...]: every target, or only the named ones (and what they need).
lr_build() {
  local preset=$1
  shift
  local targets=()
  (($# > 0)) && targets=(--target "$@")
  cmake --build --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)" "${targets[@]}"
}
