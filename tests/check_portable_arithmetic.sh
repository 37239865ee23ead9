#!/usr/bin/env bash
# A replay must mean the same game on every system, so the code that decides a game (the
# rules, the screens, the tables, the drawing, the replays, the door's random numbers) uses
# only arithmetic every compiler and C library does alike: integers, and IEEE double's
# basic operations (the builds keep the compiler from fusing them: -ffp-contract=off).
# Refused here: the maths library (its last bit differs between C libraries), the C
# library's rand, the standard library's random distributions (their algorithms are each
# library's own; the engines are fixed by the standard), sorting (the order of equal keys
# is each library's own), unordered containers (their order), and long and long double
# (their sizes differ between systems: long has 32 bits on Windows, 64 on Linux).
#   tests/check_portable_arithmetic.sh ROOT          checks the tree
#   tests/check_portable_arithmetic.sh --self-test   shows that each kind is caught
set -uo pipefail

check() {
  local root=$1 status=0
  cd "$root" || return 2
  local dirs=() d
  for d in replay flow rules gfx tables; do [ -d "$d" ] && dirs+=("$d"); done
  # The door, and the bot whose choices the simulator replays.
  local door=(platform/m_function.cpp platform/m_function.h platform/music.cpp tests/support/bot.cpp testing/bot.cpp)
  for d in "${door[@]}"; do [ -f "$d" ] && dirs+=("$d"); done
  local pattern
  pattern='#[[:space:]]*include[[:space:]]*<(cmath|math\.h|random)>'
  pattern+='|\bstd::(sin|cos|tan|asin|acos|atan2?|pow|sqrt|cbrt|hypot|exp2?|log(2|10)?|floor|ceil|trunc|round|lround|llround|nearbyint|rint|lrint|fmod|remainder|fma)[[:space:]]*\('
  pattern+='|\b(rand|srand|random|drand48)[[:space:]]*\('
  pattern+='|_distribution\b|\bstd::(sort|stable_sort|partial_sort|nth_element)\b|\bunordered_(map|set)\b|\blong double\b'
  local hit code
  while IFS= read -r hit; do
    # The door's generator: the 64-bit Mersenne Twister, whose every output the standard fixes.
    case $hit in
      platform/m_function.cpp:*'#include <random>'*) continue ;;
    esac
    # What a comment at the end of the line says does not count.
    code=$(cut -d: -f3- <<<"$hit" | sed 's|//.*||')
    grep -qE "$pattern" <<<"$code" || grep -qP '(?<!long )\blong\b(?! long)' <<<"$code" || continue
    echo "$hit: not the same on every system"
    status=1
  done < <({ grep -rnE "$pattern" "${dirs[@]}" --include='*.h' --include='*.cpp'
              grep -rnP '(?<!long )\blong\b(?! long)' "${dirs[@]}" --include='*.h' --include='*.cpp'; } 2>/dev/null |
             grep -vE '^[^:]+:[0-9]+:[[:space:]]*//' | sort -u)
  [ $status -eq 0 ] && echo "the game's arithmetic is the same on every system"
  return $status
}

self_test() {
  local dir failed=0 line
  dir=$(mktemp -d)
  trap 'rm -rf "$dir"' RETURN
  mkdir -p "$dir/rules" "$dir/platform"
  printf '#include <random>\nstd::mt19937_64 g;\n' > "$dir/platform/m_function.cpp"
  printf 'int Ok(int a) { return std::abs(a) * 5 / 3; }\nlong long Wide(int a) { return a; }\n// std::sqrt( in a comment\nint n = 0;  // not too long\n' > "$dir/rules/ok.cpp"
  check "$dir" >/dev/null || { echo "a clean tree was refused"; failed=1; }
  for line in '#include <cmath>' 'double x = std::sqrt(2.0);' 'int r = rand();' \
              'std::uniform_int_distribution<int> d(0, 4);' 'std::sort(v.begin(), v.end());' \
              'std::unordered_map<int, int> m;' 'long double x = 0;' 'double y = std::nearbyint(x);' \
              'long score = 0;' 'unsigned long n = 0;'; do
    echo "$line" > "$dir/rules/bad.cpp"
    check "$dir" >/dev/null && { echo "not caught: $line"; failed=1; }
  done
  rm "$dir/rules/bad.cpp"
  echo '#include <random>' > "$dir/rules/bad.cpp"
  check "$dir" >/dev/null && { echo "not caught: <random> outside the door"; failed=1; }
  [ $failed -eq 0 ] && echo "every kind is caught"
  return $failed
}

if [ "${1:-}" = --self-test ]; then
  self_test
else
  check "${1:?usage: check_portable_arithmetic.sh ROOT | --self-test}"
fi
