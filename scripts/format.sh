#!/usr/bin/env bash
# Formats our C++ sources with the repository's .clang-format.
#   scripts/format.sh           format in place
#   scripts/format.sh --check   list files that are not formatted; exit 1 if there is any
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

mode=fix
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  -h | --help)
    sed -n '2,4s/^# \{0,1\}//p' "$0"
    exit 0
    ;;
  *)
    echo "format.sh: unknown argument '$1' (use --check or nothing)" >&2
    exit 2
    ;;
esac

command -v clang-format >/dev/null || {
  echo "format.sh: clang-format is missing (run scripts/deps.sh)" >&2
  exit 1
}

dirs=()
for d in core menus gameplay services platform app tests bench fuzz; do
  [[ -d $d ]] && dirs+=("$d")
done
((${#dirs[@]})) || exit 0

mapfile -d '' files < <(find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' \
  -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.inl' \) -print0 | sort -z)
((${#files[@]})) || exit 0

if [[ $mode == fix ]]; then
  clang-format -i --style=file "${files[@]}"
  exit 0
fi

unformatted=()
for f in "${files[@]}"; do
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then
    unformatted+=("$f")
  fi
done
if ((${#unformatted[@]})); then
  printf '%s\n' "${unformatted[@]}"
  echo "format.sh: ${#unformatted[@]} file(s) need formatting; run: bash scripts/format.sh" >&2
  exit 1
fi
echo "format.sh: ${#files[@]} file(s) formatted correctly"
