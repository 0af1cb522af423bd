# Sourced by the report's tests: report_on REPORT FIXTURE_FOLDER EXPECTED_EXIT_CODE runs the report
# on the fixture's x1 and x5 results, prints its table, fails the test on another exit code and
# leaves the table in $out.
report_on() {
  local rc
  out="$(DARSOVA_BENCH_ROWS="$2/x1:$2/x5" "$1")"
  rc=$?
  echo "$out"
  [ "$rc" = "$3" ] || { echo "expected exit code $3, got $rc" >&2; exit 1; }
}
