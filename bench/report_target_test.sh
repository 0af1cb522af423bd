#!/usr/bin/env bash
# The report prints a target under a millisecond as it was declared, where it once printed
# "< 0 ms" beside a pass, on the five-times centre too (which holds the same target):
# REPORT FIXTURE_FOLDER.
set -uo pipefail
. "$(dirname "$0")/report_fixture.sh"
report_on "$1" "$2" 0
for line in "x1 .*\| < 0\.15 ms +\| +0\.60" "x5 +\| .*\| < 0\.15 ms +\| +0\.80"; do
  grep -Eq "^\| a family's dues looked up +\| ${line} \| pass \|$" <<<"$out" ||
    { echo "the target of 0.15 ms is not printed as declared ($line)" >&2; exit 1; }
done
