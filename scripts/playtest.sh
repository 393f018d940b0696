#!/usr/bin/env bash
# The level bot over the story's pairs, in parallel across the machine's cores, then the table
# (mode by level, seconds to win) and its summary. Exits non-zero if any run was lost.
#
#   bash scripts/playtest.sh                   every pair once, `default` build
#   bash scripts/playtest.sh --soak [RUNS]     every pair RUNS times (default 10) with seeds
#                                              1..RUNS, under the `asan` build
#   bash scripts/playtest.sh --pairs "0:1 3:5" only these pairs (with either form)
#   bash scripts/playtest.sh --must-win FILE   every pair, but only a loss of a pair listed in
#                                              FILE (one MODE:LEVEL a line, # comments) fails
#
# PLAYTEST_JOBS sets how many games run at once (default: the number of cores). Each run's
# JSON line is kept in build/<preset>/playtest/runs.jsonl; rerun a lost pair alone with
# `longroad --headless --autoplay MODE:LEVEL --seed N --autoplay-trace` to see where it stuck.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# shellcheck source=scripts/preset-build.sh
source scripts/preset-build.sh

preset=default
runs=1
pairs=()
mustWin=
while (($# > 0)); do
  case $1 in
    --soak)
      preset=asan
      runs=10
      if [[ ${2:-} =~ ^[0-9]+$ ]]; then
        runs=$2
        shift
      fi
      ;;
    --must-win)
      mustWin=${2:?--must-win needs a file}
      shift
      ;;
    --pairs)
      read -r -a pairs <<<"${2:?--pairs needs a list such as \"0:1 3:5\"}"
      shift
      ;;
    *)
      echo "playtest.sh: unknown argument '$1' (see the comment at the top)" >&2
      exit 2
      ;;
  esac
  shift
done
if ((${#pairs[@]} == 0)); then
  for mode in 0 1 2 3 4 5; do
    for level in $(seq 1 15); do pairs+=("$mode:$level"); done
  done
fi

bash scripts/deps.sh
lr_configure "$preset"
lr_build "$preset" longroad
game="build/$preset/app/longroad"
out="build/$preset/playtest"
rm -rf "$out"
mkdir -p "$out/lines"

jobs=${PLAYTEST_JOBS:-$(nproc 2>/dev/null || echo 2)}
start=$SECONDS
# One game per line of work: "MODE:LEVEL SEED".
for pair in "${pairs[@]}"; do
  for seed in $(seq 1 "$runs"); do echo "$pair $seed"; done
done | xargs -P "$jobs" -L 1 sh -c '
  game=$0 out=$1 pair=$2 seed=$3
  "$game" --headless --autoplay "$pair" --seed "$seed" >"$out/lines/${pair%:*}-${pair#*:}-$seed.jsonl" \
    2>"$out/lines/${pair%:*}-${pair#*:}-$seed.log" || true
' "$game" "$out"
cat "$out"/lines/*.jsonl >"$out/runs.jsonl"
echo "playtest: ${#pairs[@]} pairs x $runs runs on $jobs jobs in $((SECONDS - start)) s ($preset build)"
"$game" --autoplay-table "$out/runs.jsonl" | tee "$out/table.txt"
# Every run must have left its line (a crash leaves none), and every line must be a win, or,
# with --must-win, every line of a listed pair.
expected=$((${#pairs[@]} * runs))
lines=$(grep -c '^{' "$out/runs.jsonl" || true)
if ((lines != expected)); then
  echo "playtest: only $lines of $expected runs reported (see $out/lines/*.log)" >&2
  exit 1
fi
if [[ -z $mustWin ]]; then
  ! grep -q '"result":"lost"' "$out/runs.jsonl"
  exit
fi
failed=0
while read -r pair _; do
  [[ -z $pair || $pair == \#* ]] && continue
  mode=${pair%:*} level=${pair#*:}
  if grep -q "\"mode\":$mode,\"level\":$level,\"result\":\"lost\"" "$out/runs.jsonl"; then
    echo "playtest: $pair must be won and was lost" >&2
    failed=1
  elif ! grep -q "\"mode\":$mode,\"level\":$level,\"result\":\"won\"" "$out/runs.jsonl"; then
    echo "playtest: $pair must be won and was not played" >&2
    failed=1
  fi
done <"$mustWin"
((failed)) || echo "playtest: every pair listed in $mustWin was won"
exit "$failed"
