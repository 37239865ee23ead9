#!/usr/bin/env bash
# The options check itself: four places that agree pass; an option added to one place only,
# or missing from one, is caught (exit status 1) and the place that lacks it named.
check=${1:?check_options.sh}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

places() {
  cat >"$work/help.txt" <<'EOF'
Usage: zandorax [OPTION]...
  --scale N|auto  window size; --fullscreen is not an option of this line
  --mute          no sound
  --help, -h      show this help and exit
EOF
  printf '#!/bin/sh\ncat "%s"\n' "$work/help.txt" >"$work/program"
  chmod +x "$work/program"
  cat >"$work/man.6" <<'EOF'
.TH Z 6
.SH SYNOPSIS
.B zandorax
.RB [ \-\-scale
.IR N ]
.RB [ \-\-mute ]
.br
.B zandorax \-\-help | \-h
.SH OPTIONS
.TP
.BI \-\-scale " N"
Scale.
.TP
.B \-\-mute
No sound.
.TP
.BR \-\-help ", " \-h
Help, in a well-known form.
.SH ENVIRONMENT
Nothing here counts: \-\-unrelated.
EOF
  cat >"$work/README.md" <<'EOF'
## Playing
| `--unrelated` | a table under another heading |

### Options

| option | does |
|---|---|
| `--scale N` | scale, unlike `--unrelated` in the second cell |
| `--mute` | no sound |
| `--help`, `-h` | help, as a single-minded user asks |

The rest says `--unrelated`.
EOF
  cat >"$work/behaviour.md" <<'EOF'
- [other] Not this one: `--unrelated`.
- [command-line] **Command line.** Ours takes `--scale N`, `--mute`
  and `--help` (`-h`), in the usual short-hand.
- [next] Nor this: `--unrelated`.
EOF
}
run() { "$check" "$work/program" "$work/man.6" "$work/README.md" "$work/behaviour.md" 2>&1; }

fail=0
places
if ! out=$(run); then
  echo "places that agree were refused: $out"; fail=1
fi

# file :: sed expression :: what the message must name
# shellcheck disable=SC2016 # sed's $ and Markdown's backquotes, not the shell's
cases=(
  'help.txt :: $a\  --record FILE   record :: the manual page'"'"'s OPTIONS lacks --record'
  'help.txt :: /--mute/d :: program --help lacks --mute'
  'help.txt :: $a\  -q              quiet :: the README'"'"'s options lacks -q'
  'man.6 :: s/^\.BR \\-\\-help ", " \\-h$/.B \\-\\-help/ :: OPTIONS lacks -h'
  'behaviour.md :: s/ (`-h`)// :: behaviour.md [command-line] lacks -h'
  'man.6 :: s/^\.B \\-\\-mute$/.B \\-\\-mute\n.TP\n.B \\-\\-quiet/ :: lacks --quiet'
  'man.6 :: /^\.RB \[ \\-\\-mute \]$/d :: SYNOPSIS lacks --mute'
  'README.md :: /^| `--mute`/d :: README'"'"'s options lacks --mute'
  'README.md :: /^| `--help`/a| `--record FILE` | record :: program --help lacks --record'
  'behaviour.md :: s/`--mute`/`--mute`, `--windowed`/ :: lacks --windowed'
  'behaviour.md :: s/and `--help`/and nothing else/ :: behaviour.md [command-line] lacks --help'
)
for c in "${cases[@]}"; do
  file=${c%% :: *} name=${c##* :: } expr=${c#* :: } expr=${expr% :: *}
  places
  sed -i "$expr" "$work/$file"
  out=$(run); status=$?
  if [ $status -ne 1 ] || [[ $out != *"$name"* ]]; then
    echo "not caught: '$expr' on $file (status $status): $out"; fail=1
  fi
done
exit $fail
