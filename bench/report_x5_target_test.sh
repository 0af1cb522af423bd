#!/usr/bin/env bash
# The five-times centre is held to the large centre's target when a row declares none of its own
# there, where it was once judged by its growth alone; the growth line stays beside it:
# REPORT FIXTURE_FOLDER.
set -uo pipefail
. "$(dirname "$0")/report_fixture.sh"
report_on "$1" "$2" 1
[ -s "$2/lines.txt" ] || { echo "no lines to look for in $2/lines.txt" >&2; exit 1; }
# Each line the table must hold, as operation|centre|target|verdict, in the fixture's lines.txt
# (data, not words of this script).
while IFS='|' read -r operation centre target verdict; do
  grep -Eq "^\| ${operation} +\| ${centre} +\|[^|]*\| ${target} +\|[^|]*\| ${verdict} \|$" <<<"$out" ||
    { echo "no line: $operation, $centre, $target, $verdict" >&2; exit 1; }
done <"$2/lines.txt"
! grep -Eq '^\| the same work on every centre +\| x5 / x1' <<<"$out" ||
  { echo "a row whose work does not grow got a growth line" >&2; exit 1; }
[ "$(grep -Ec '^\| a five-times target of its own +\| x5 +\|' <<<"$out")" = 1 ] ||
  { echo "a row with its own five-times target is judged there more than once" >&2; exit 1; }
