#!/usr/bin/env bash
# The report fails a benchmark that stopped with an error on one centre, where it once printed a
# growth of zero and a pass: REPORT FIXTURE_FOLDER.
set -uo pipefail
. "$(dirname "$0")/report_fixture.sh"
report_on "$1" "$2" 1
grep -Eq '^\| enrolment of a district +\| x5 .*fewer students than asked.*\| FAIL \|$' <<<"$out" ||
  { echo "no failed line for the stopped run" >&2; exit 1; }
grep -Eq '^\| enrolment of a district +\| x1 .*\| pass \|$' <<<"$out" ||
  { echo "the run that measured lost its line" >&2; exit 1; }
! grep -q 'x5 / x1' <<<"$out" || { echo "a growth was drawn from the stopped run" >&2; exit 1; }
