#!/usr/bin/env bash
# Builds the `default` preset and runs every benchmark program under build/default/bench.
# Arguments go to each program, e.g. --benchmark_filter=Scheduler --benchmark_repetitions=5.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/preset-build.sh
source scripts/preset-build.sh

bash scripts/deps.sh
lr_configure default
lr_build default

mapfile -t programs < <(find build/default/bench -name CMakeFiles -prune -o \
  -type f -executable -print 2>/dev/null | sort)
if ((${#programs[@]} == 0)); then
  echo "bench.sh: no benchmark programs under build/default/bench yet"
  exit 0
fi

status=0
for program in "${programs[@]}"; do
  echo "==> $program"
  "$program" "$@" || status=1
done
exit "$status"
