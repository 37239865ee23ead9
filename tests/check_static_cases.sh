#!/usr/bin/env bash
# The script and format checks themselves: a clean little git tree passes each, and each
# fault done to it (a shell variable left unquoted, an unused import or an undefined name in
# Python, a C++ line changed without formatting) fails it, wherever the file is.
# Usage: check_static_cases.sh CHECK_SCRIPTS CHECK_FORMAT CLANG_FORMAT_FILE
scripts=$(realpath "${1:?check_scripts.sh}") format=$(realpath "${2:?check_format.sh}")
style=$(realpath "${3:?.clang-format}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Git as a fresh machine has it, and never the repository this runs from.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 GIT_CEILING_DIRECTORIES=$work
export GIT_AUTHOR_NAME=case GIT_AUTHOR_EMAIL=case@localhost GIT_COMMITTER_NAME=case GIT_COMMITTER_EMAIL=case@localhost
unset ZX_FORMAT_BASE

mkdir -p "$work/clean/tools" "$work/clean/game"
cd "$work/clean" || exit 2
cp "$style" .clang-format || exit 2
# shellcheck disable=SC2016 # the $1 of the little script
printf '#!/usr/bin/env bash\n# Greets.\necho "hello $1"\n' >run.sh
printf '#!/bin/sh\nexec ./run.sh "$@"\n' >tools/start
printf 'import os\n\nprint(os.sep)\n' >tools/paths.py
# clang-format would fold this table into one line: untouched, it stays as laid out.
printf '%s\n' '// Adds up.' 'static const int kRows[2][3] = {{ 1,  2,  3},' \
  '                                {40, 50, 60}};' '' 'int Sum(int a, int b) { return a + b; }' >game/sum.cpp
{ git init -q -b main && git add -A && git commit -qm clean; } || exit 2

bad_line="sed -i 's/return a + b;/return a+b;/' game/sum.cpp"
# check | what is done to the clean tree | exit status | what the output names
# shellcheck disable=SC2016 # the changes are run later, in the tree
cases=(
  'scripts shell | true | 0 | pass shellcheck'
  'scripts shell | echo "cd \$1" >>run.sh | 1 | SC2086'
  'scripts shell | echo "cd \$1" >>tools/start | 1 | SC2086'
  'scripts shell | git mv run.sh tools/run && echo "cd \$1" >>tools/run | 1 | SC2086'
  'scripts shell | printf "#!/bin/sh\ncd \$1\n" >tools/new | 1 | SC2086'
  'scripts shell | rm -rf .git && echo "cd \$1" >>run.sh | 1 | SC2086'
  'scripts python | true | 0 | pass pyflakes'
  'scripts python | echo import sys >>tools/paths.py | 1 | imported but unused'
  'scripts python | echo "print(nmae)" >>tools/paths.py | 1 | undefined name'
  'scripts python | printf "def f():\n    n = 1\n" >>tools/paths.py | 1 | never used'
  'scripts python | printf "#!/usr/bin/env python3\nimport sys\n" >tools/serve | 1 | imported but unused'
  'format | true | 0 | are formatted'
  'format | echo "int Twice(int a) { return 2 * a; }" >>game/sum.cpp | 0 | are formatted'
  'format | BAD | 1 | return a + b;'
  'format | BAD && git commit -qam bad | 0 | since HEAD are formatted'
  'format | git branch -q base && git branch -q -u base && BAD && git commit -qam bad | 1 | return a + b;'
  'format | BAD && git commit -qam bad && export ZX_FORMAT_BASE=HEAD~1 | 1 | return a + b;'
  'format | git mv game/sum.cpp sum.cpp && git commit -qm moved && export ZX_FORMAT_BASE=HEAD~1 | 0 | are formatted'
  'format | git mv game/sum.cpp sum.cpp && echo "int  Twice(int a);" >>sum.cpp | 1 | Twice'
  'format | printf "int  Twice(int a);\n" >game/new.cpp | 1 | Twice'
  'format | rm -rf .git && BAD | 0 | skipped'
)
fail=0
for c in "${cases[@]}"; do
  IFS='|' read -r check change want name <<<"$c"
  check=${check% } change=${change# } change=${change% } want=${want// /} name=${name# }
  rm -rf "$work/t" && cp -a "$work/clean" "$work/t"
  case $check in
    scripts*) run=("$scripts" "${check#scripts }" "$work/t") ;;
    format) run=("$format" "$work/t") ;;
  esac
  # 99: the change itself failed.
  out=$(exec 2>&1; cd "$work/t" || exit 99; eval "${change//BAD/$bad_line}" || exit 99; "${run[@]}")
  status=$?
  if [ "$status" != "$want" ] || [[ $out != *"$name"* ]]; then
    echo "$check after '$change': status $status, not $want, or no '$name' in: $out"; fail=1
  fi
done
[ $fail -eq 0 ] && echo "each check passed its clean tree and caught each fault (${#cases[@]} cases)"
exit $fail
