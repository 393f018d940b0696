#!/usr/bin/env bash
# Layering check for includes (also run by ctest as `include_rules`):
#  - game code (core/ menus/ gameplay/ services/) includes with <...> only C++ standard headers,
#    and with "..." only files of this repository: third-party headers in /usr/include must not
#    be reachable from game code even though the compiler could find them;
#  - platform/ never includes a game header;
#  - menus/ and gameplay/ never include services/, nor services/ them: they meet through the
#    interfaces core declares (core is open to every game folder).
# Prints file:line for every violation and exits 1 if there is any. The tree checked is this
# repository, or the folder given as the only argument.
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root"

game_dirs=(core menus gameplay services)

# C++20 library headers, the C library headers of C++ (both spellings), and the C++23 headers
# g++ 12 already ships.
std_headers="
algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
condition_variable coroutine deque exception execution expected filesystem format forward_list
fstream functional future initializer_list iomanip ios iosfwd iostream istream iterator latch
limits list locale map memory memory_resource mutex new numbers numeric optional ostream queue
random ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span
spanstream sstream stack stacktrace stdexcept stop_token streambuf string string_view strstream
syncstream system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h
"
declare -A is_std=()
for h in $std_headers; do is_std[$h]=1; done

source_files() {
  local dirs=()
  for d in "$@"; do [[ -d $d ]] && dirs+=("$d"); done
  ((${#dirs[@]})) || return 0
  find "${dirs[@]}" -type f \( -name '*.h' -o -name '*.hh' -o -name '*.hpp' -o -name '*.hxx' \
    -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.cxx' -o -name '*.inl' \
    -o -name '*.ipp' -o -name '*.tpp' \) -print0 | sort -z
}

# Prints "line<TAB>delimiter<TAB>header" for each #include of a file.
includes_of() {
  grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$1" |
    sed -n -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"].*/\1\t\2\t\3/p' ||
    true
}

# The repository path a quoted include resolves to ("" when it is not a file of ours).
resolve_quoted() {
  local file=$1 header=$2 candidate
  for candidate in "$(dirname "$file")/$header" "$header"; do
    if [[ -f $candidate ]]; then
      realpath -m --relative-to="$root" "$candidate"
      return
    fi
  done
}

violations=0
report() {
  printf '%s:%s: %s\n' "$1" "$2" "$3"
  violations=$((violations + 1))
}

while IFS= read -r -d '' file; do
  while IFS=$'\t' read -r line delim header; do
    if [[ $delim == "<" ]]; then
      [[ -n ${is_std[$header]:-} ]] ||
        report "$file" "$line" "game code includes <$header>, which is not a C++ standard header (wrap it in platform/)"
    else
      resolved=$(resolve_quoted "$file" "$header")
      if [[ -z $resolved ]]; then
        report "$file" "$line" "game code includes \"$header\", which is not a file of this repository"
      elif [[ $resolved == ../* ]]; then
        report "$file" "$line" "game code includes \"$header\" from outside the repository"
      fi
    fi
  done < <(includes_of "$file")
done < <(source_files "${game_dirs[@]}")

game_pattern="^($(IFS='|'; echo "${game_dirs[*]}"))/"
while IFS= read -r -d '' file; do
  while IFS=$'\t' read -r line delim header; do
    [[ $delim == '"' ]] || continue
    resolved=$(resolve_quoted "$file" "$header")
    if [[ -n $resolved && $resolved =~ $game_pattern ]] || [[ $header =~ $game_pattern ]]; then
      report "$file" "$line" "platform/ includes the game header \"$header\""
    fi
  done < <(includes_of "$file")
done < <(source_files platform)

# Game folders that must not include each other, both ways.
apart=("menus services" "gameplay services")
for pair in "${apart[@]}"; do
  read -r a b <<<"$pair"
  for from_to in "$a $b" "$b $a"; do
    read -r from to <<<"$from_to"
    while IFS= read -r -d '' file; do
      while IFS=$'\t' read -r line delim header; do
        [[ $delim == '"' ]] || continue
        resolved=$(resolve_quoted "$file" "$header")
        if [[ $resolved == "$to"/* ]]; then
          report "$file" "$line" "$from/ includes \"$header\" of $to/ (meet through an interface in core/)"
        fi
      done < <(includes_of "$file")
    done < <(source_files "$from")
  done
done

if ((violations)); then
  echo "check-includes: $violations include rule violation(s)" >&2
  exit 1
fi
echo "check-includes: ok"
