#!/usr/bin/env bash
# The sanitizer build reports faults in our own code: a leak, a heap overflow and undefined
# behaviour each end the probe with a failure status and the sanitizer's report, while a
# clean run passes.
# Usage: check_sanitizers.sh PROBE
set -u
probe=$1
failed=0
while IFS='|' read -r mode status report; do
  out=$("$probe" "$mode" 2>&1)
  got=$?
  if { [ "$status" = 0 ] && [ "$got" != 0 ]; } || { [ "$status" != 0 ] && [ "$got" = 0 ]; } ||
     ! grep -q -- "$report" <<<"$out"; then
    echo "$mode: status $got, wanted ${status} and '$report' in:" >&2
    echo "$out" >&2
    failed=1
  fi
done <<'CASES'
clean|0|
leak|fail|ERROR: LeakSanitizer: detected memory leaks
overflow|fail|ERROR: AddressSanitizer: heap-buffer-overflow
ub|fail|runtime error: signed integer overflow
CASES
exit $failed
