#!/usr/bin/env bash
# The five-times centre is held to the large centre's target when a row declares none of its own
# there, where it was once judged by its growth alone; the growth line stays beside it:
# REPORT FIXTURE_FOLDER.
set -uo pipefail
. "$(dirname "$0")/report_fixture.sh"
report_on "$1" "$2" 1
# operation | centre | target | verdict: each line the table must hold.
while IFS='|' read -r operation centre target verdict; do
  grep -Eq "^\| ${operation} +\| ${centre} +\|[^|]*\| ${target} +\|[^|]*\| ${verdict} \|$" <<<"$out" ||
    { echo "no line: $operation, $centre, $target, $verdict" >&2; exit 1; }
done <<'CASES'
grown within its growth, past its target|x5|< 20 ms|FAIL
grown within its growth, past its target|x5 / x1|<= 6x the x1 time|pass
within its target on both centres|x5|< 20 ms|pass
within its target on both centres|x5 / x1|<= 6x the x1 time|pass
a five-times target of its own|x5|< 60 ms|pass
the same work on every centre|x5|< 10 ms|FAIL
peak of memory|x5|< 100 MB|FAIL
a document beside its floor|x5|< 2000 ms|FAIL
a document beside its floor|x1|<= 3x floor \(200 ms\)|pass
a document beside its floor|x5 / x1|<= 6x the x1 time|pass
CASES
! grep -Eq '^\| the same work on every centre +\| x5 / x1' <<<"$out" ||
  { echo "a row whose work does not grow got a growth line" >&2; exit 1; }
[ "$(grep -Ec '^\| a five-times target of its own +\| x5 +\|' <<<"$out")" = 1 ] ||
  { echo "a row with its own five-times target is judged there more than once" >&2; exit 1; }
