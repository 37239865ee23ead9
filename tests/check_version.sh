#!/usr/bin/env bash
# The version is set once, in project(zandorax VERSION ...); everything that states it agrees:
# the program's --version, and the newest entries of the two release histories, the Debian
# changelog and the metainfo's releases (a new version adds an entry to each).
# Usage: check_version.sh VERSION PROGRAM CHANGELOG METAINFO
version=${1:?version} program=${2:?program} changelog=${3:?changelog} metainfo=${4:?metainfo}
status=0
complain() { echo "$1"; status=1; }

said=$("$program" --version)
[ "$said" = "zandorax $version" ] || complain "$program --version says '$said', not 'zandorax $version'"

newest=$(sed -n '1s/^zandorax (\([^)]*\)).*/\1/p' "$changelog")
[ "$newest" = "$version" ] || complain "the changelog's newest entry is '$newest', not $version"

release=$(grep -o '<release [^>]*version="[^"]*"' "$metainfo" | head -1 | sed 's/.*version="\([^"]*\)"/\1/')
[ "$release" = "$version" ] || complain "the metainfo's newest release is '$release', not $version"

[ $status -eq 0 ] && echo "version $version everywhere"
exit $status
