#!/usr/bin/env bash
# The report prints a target under a millisecond as it was declared, where it once printed
# "< 0 ms" beside a pass: REPORT FIXTURE_FOLDER.
set -uo pipefail
. "$(dirname "$0")/report_fixture.sh"
report_on "$1" "$2" 0
grep -Eq "^\| a family's dues looked up +\| x1 .*\| < 0\.15 ms +\| +0\.60 \| pass \|$" <<<"$out" ||
  { echo "the target of 0.15 ms is not printed as declared" >&2; exit 1; }
