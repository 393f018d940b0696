#!/usr/bin/env bash
# Runs scripts/check-includes.sh on small trees built here: a clean one must pass, and each
# forbidden include must fail naming its file and line.
set -uo pipefail

script="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/scripts/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree with one header in each folder, every file including only what is allowed.
make_tree() {
  local t=$1
  mkdir -p "$t"/{core,menus,gameplay,services,platform/engine}
  echo '#pragma once' >"$t/core/Shared.h"
  echo '#pragma once' >"$t/menus/Menu.h"
  echo '#pragma once' >"$t/gameplay/Handler.h"
  echo '#pragma once' >"$t/services/Ads.h"
  echo '#pragma once' >"$t/platform/engine/world.h"
  printf '#include <vector>\n#include "core/Shared.h"\n#include "platform/engine/world.h"\n' \
    >"$t/menus/Menu.cpp"
  printf '#include "core/Shared.h"\n#include "gameplay/Handler.h"\n' >"$t/gameplay/Handler.cpp"
  printf '#include "core/Shared.h"\n#include "services/Ads.h"\n' >"$t/services/Ads.cpp"
}

# name | file to add | its text | expected part of the report ("" = must pass)
cases=(
  "clean tree||| "
  "menus to services|menus/Bad.cpp|#include \"services/Ads.h\"|menus/Bad.cpp:1: menus/ includes"
  "services to menus|services/Bad.cpp|#include \"menus/Menu.h\"|services/Bad.cpp:1: services/ includes"
  "gameplay to services|gameplay/Bad.cpp|#include <string>\n#include \"services/Ads.h\"|gameplay/Bad.cpp:2: gameplay/ includes"
  "services to gameplay, relative|services/Bad.cpp|#include \"../gameplay/Handler.h\"|services/Bad.cpp:1: services/ includes"
  "platform to game|platform/engine/bad.cpp|#include \"core/Shared.h\"|platform/ includes the game header"
  "third-party header in game code|core/Bad.cpp|#include <SDL.h>|not a C++ standard header"
)

for entry in "${cases[@]}"; do
  IFS='|' read -r name file text expected <<<"$entry"
  tree="$work/${name// /_}"
  make_tree "$tree"
  [[ -n $file ]] && printf '%b\n' "$text" >"$tree/$file"
  output=$(bash "$script" "$tree" 2>&1)
  code=$?
  expected=${expected# }
  if [[ -z $expected ]]; then
    if ((code != 0)); then
      echo "FAIL $name: expected a pass, got exit $code: $output"
      failures=$((failures + 1))
    fi
  elif ((code != 1)) || [[ $output != *"$expected"* ]]; then
    echo "FAIL $name: expected exit 1 naming \"$expected\", got exit $code: $output"
    failures=$((failures + 1))
  fi
done

if ((failures)); then
  echo "check_includes_test: $failures case(s) failed" >&2
  exit 1
fi
echo "check_includes_test: ok"
