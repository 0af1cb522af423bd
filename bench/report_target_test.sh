#!/usr/bin/env bash
# The report prints a target under a millisecond as it was declared, where it once printed
# "< 0 ms" beside a pass: REPORT FIXTURE_FOLDER.
set -uo pipefail
report="$1"
fixture="$2"
out="$(DARSOVA_BENCH_ROWS="$fixture/x1:$fixture/x5" "$report")"
rc=$?
echo "$out"
[ "$rc" = 0 ] || { echo "expected exit code 0, got $rc" >&2; exit 1; }
grep -Eq "^\| a family's dues looked up +\| x1 .*\| < 0\.15 ms +\| +0\.60 \| pass \|$" <<<"$out" ||
  { echo "the target of 0.15 ms is not printed as declared" >&2; exit 1; }
