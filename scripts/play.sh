#!/usr/bin/env bash
# Builds the game (the `longroad` target of the `default` preset, nothing else) and starts
# it, passing all arguments through.
# Without a display (no DISPLAY / WAYLAND_DISPLAY) and without arguments it runs
# `--headless --seconds 5`.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/preset-build.sh
source scripts/preset-build.sh

bash scripts/deps.sh
lr_configure default
# Only the game: tests, benchmarks and fuzzers are test.sh's business.
lr_build default longroad

game=build/default/app/longroad
if [[ ! -x $game ]]; then
  echo "play.sh: the game binary $game is missing: app/ does not build the 'longroad' target yet" >&2
  exit 1
fi

args=("$@")
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && ${#args[@]} -eq 0 ]]; then
  echo "play.sh: no display found; running headless for 5 seconds"
  args=(--headless --seconds 5)
fi
exec "$game" "${args[@]}"
