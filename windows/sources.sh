#!/usr/bin/env bash
# windows/sources.sh: makes Debian's source packages reachable for apt-get source. When the
# machine has no deb-src entry for the archive its SDL comes from, adds one for that same
# archive and suite (the mirror the machine already uses) in a file of its own, and reads
# its index. Needs root for that; uses sudo when not root.
set -euo pipefail
list=/etc/apt/sources.list.d/zandorax-deb-src.list

if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  exit 0
fi

# Where this machine's libsdl2-dev comes from: "500 URI SUITE/COMPONENT ARCH Packages".
read -r uri suite < <(apt-cache policy libsdl2-dev |
  awk '$NF == "Packages" && $2 ~ /^(https?|file):/ { split($3, s, "/"); print $2, s[1]; exit }')
if [ -z "${uri:-}" ]; then
  echo "windows/sources.sh: no Debian archive found that holds libsdl2-dev" >&2
  exit 1
fi

# The archive's key as its binary entry names it: apt refuses two entries for one archive
# that disagree on it.
signed_by=$(awk -v uri="$uri" 'BEGIN { RS = ""; FS = "\n" }
  { hit = 0; key = "";
    for (i = 1; i <= NF; i++) {
      if ($i ~ /^URIs:/ && index($i " ", " " uri " ") + index($i " ", " " uri "/ ") > 0) hit = 1;
      if ($i ~ /^Signed-By:/) { key = $i; sub(/^Signed-By:[ \t]*/, "", key) }
    }
    if (hit && key != "") { print key; exit } }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)
if [ -z "$signed_by" ]; then
  signed_by=$(grep -hE "^deb[[:space:]]+\[[^]]*signed-by=[^] ]+[^]]*\][[:space:]]+${uri%/}/?[[:space:]]" \
    /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    sed -E 's/.*signed-by=([^] ]+).*/\1/' | head -n1 || true)
fi
entry="deb-src $uri $suite main"
[ -n "$signed_by" ] && entry="deb-src [signed-by=$signed_by] $uri $suite main"

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Cannot add the source entry without root. Please run as root:" >&2
    echo "  echo '$entry' > $list && apt-get update" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
echo "Adding Debian's source packages: $entry ($list)"
echo "$entry" | "${SUDO[@]}" tee "$list" >/dev/null
# Only the new entry's index is read.
"${SUDO[@]}" apt-get update -qq -o Dir::Etc::sourcelist="$list" -o Dir::Etc::sourceparts=- \
  -o APT::Get::List-Cleanup=0
