#!/usr/bin/env bash
# The command line is described in four places that must agree: the program's --help, the
# manual page (its SYNOPSIS and its OPTIONS), the README's table of options and the
# [command-line] entry of docs/behaviour.md. Each option one of them names and another
# lacks is reported; exit status 1 if there is any.
# Usage: check_options.sh PROGRAM MANPAGE README BEHAVIOUR
program=${1:?program} man=${2:?manual page} readme=${3:?README} behaviour=${4:?behaviour.md}
for f in "$man" "$readme" "$behaviour"; do
  [ -r "$f" ] || { echo "cannot read $f"; exit 2; }
done

# One option name per line (long or short, not the inside of a hyphenated word), sorted,
# each once.
names() { grep -oE -- '(^|[^A-Za-z0-9_-])--?[a-z][a-z0-9-]*' | sed -E 's/^[^-]*//' | sort -u; }

help=$("$program" --help) || { echo "$program --help failed"; exit 1; }
# The options are an indented line's first column, up to the gap before its description.
from_help=$(grep -E '^[[:space:]]+-' <<<"$help" | sed -E 's/^[[:space:]]+//; s/  .*//' | names)
# roff writes a dash as \-; the section runs to the next .SH.
section() { sed -n "/^\\.SH $1\$/,/^\\.SH /p" "$man" | sed '1d;$d' | sed 's/\\-/-/g' | names; }
from_synopsis=$(section SYNOPSIS)
from_options=$(section OPTIONS)
# The README's table: the first cell of each row under "### Options".
from_readme=$(awk '/^#+ / {on = /^#+ Options$/} on && /^\| `/' "$readme" | cut -d'|' -f2 | names)
# The behaviour entry runs from its tag to the next entry.
from_behaviour=$(awk '/\[command-line\]/ {on=1} on && /^- \[/ && !/\[command-line\]/ {on=0} on' "$behaviour" | names)

status=0
places=(help synopsis options readme behaviour)
declare -A label=([help]="$program --help" [synopsis]="the manual page's SYNOPSIS"
  [options]="the manual page's OPTIONS" [readme]="the README's options" [behaviour]="behaviour.md [command-line]")
declare -A list=([help]="$from_help" [synopsis]="$from_synopsis" [options]="$from_options"
  [readme]="$from_readme" [behaviour]="$from_behaviour")
for p in "${places[@]}"; do
  if [ -z "${list[$p]}" ]; then
    echo "no options found in ${label[$p]}"; status=1
  fi
done
all=$(printf '%s\n' "${list[@]}" | grep . | sort -u)
for option in $all; do
  for p in "${places[@]}"; do
    grep -qxF -- "$option" <<<"${list[$p]}" || { echo "${label[$p]} lacks $option"; status=1; }
  done
done
[ $status -eq 0 ] && echo "every place names the same options: ${all//$'\n'/ }"
exit $status
