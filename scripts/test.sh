#!/usr/bin/env bash
# The project's test command: dependencies, formatting, include rules, then configure, build
# and run every test in the `default` and `asan` (AddressSanitizer + UBSan) presets, then the
# level bot over every pair in the `default` build.
# Exits non-zero if any step fails; prints a summary of all steps at the end.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/preset-build.sh
source scripts/preset-build.sh

jobs=$(nproc 2>/dev/null || echo 2)
presets=(default asan)
results=()
failed=0

step() {
  local name=$1
  shift
  echo
  echo "==> $name"
  local start=$SECONDS
  if "$@"; then
    results+=("PASS  $name ($((SECONDS - start)) s)")
    return 0
  fi
  results+=("FAIL  $name ($((SECONDS - start)) s)")
  failed=1
  return 1
}

skip() {
  results+=("SKIP  $1 (an earlier step failed)")
}

summary() {
  echo
  echo "==================== summary ===================="
  printf '%s\n' "${results[@]}"
  if ((failed)); then
    echo "RESULT: FAILED"
  else
    echo "RESULT: all steps passed"
  fi
}

if ! step "dependencies" bash scripts/deps.sh; then
  summary
  exit 1
fi
step "format check" bash scripts/format.sh --check || true
step "include rules" bash scripts/check-includes.sh || true

for preset in "${presets[@]}"; do
  if ! step "configure $preset" lr_configure "$preset"; then
    skip "build $preset"
    skip "test $preset"
    continue
  fi
  if ! step "build $preset" lr_build "$preset"; then
    skip "test $preset"
    continue
  fi
  step "test $preset" ctest --preset "$preset" -j "$jobs" || true
done

# The level bot over all 90 pairs of the gameplay scene (about 2 minutes on 2 cores); the
# pairs listed in scripts/playtest-must-win.txt must be won.
if [[ " ${results[*]} " == *"PASS  build default"* ]]; then
  step "level bot (all pairs, default)" \
    bash scripts/playtest.sh --must-win scripts/playtest-must-win.txt || true
else
  skip "level bot (all pairs, default)"
fi

summary
exit "$failed"
