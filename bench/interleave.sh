#!/usr/bin/env bash
# Runs every benchmark of a centre-based benchmark program on the large and on the five-times
# centre alternately, one benchmark at a time (x1, x5, x1, x5 ...), so that the two figures of a
# growth row are taken seconds apart, never minutes:
#   bench/interleave.sh PROGRAM CENTRE_X1 CENTRE_X5 OUT_FOLDER [ROUNDS]
# Writes OUT_FOLDER/x1/<benchmark>-<round>.json and OUT_FOLDER/x5/...; darsova_bench_report takes
# each folder as one set of results (medians over every repetition found). Extra environment for
# the program passes through (QT_QPA_PLATFORM for the screens); DARSOVA_BENCH_MIN_TIME sets the
# least time Google Benchmark spends on one repetition of a benchmark (default 0.1 s).
# DARSOVA_BENCH_X10 (the ten-times centre) and DARSOVA_BENCH_X10_ROWS (an extended regular
# expression of benchmark names): the benchmarks it matches also run on that centre, right after
# the five-times one in each round, into OUT_FOLDER/x10/.
# To share a program's benchmarks between runs side by side (run.sh's DARSOVA_BENCH_STREAMS):
# DARSOVA_BENCH_NAMES and DARSOVA_BENCH_EXCEPT (extended regular expressions) keep only the
# benchmarks the first matches and leave out those the second matches; DARSOVA_BENCH_PART=K/N
# then keeps the K-th of N runs of consecutive benchmarks, in the program's order (a document
# beside its floor).
set -euo pipefail
program="$1"
x1="$2"
x5="$3"
out="$4"
rounds="${5:-1}"

failed=0
rm -rf "$out"
mkdir -p "$out/x1" "$out/x5"
x10="${DARSOVA_BENCH_X10:-}"
x10_rows="${DARSOVA_BENCH_X10_ROWS:-}"
[ -n "$x10" ] && [ -n "$x10_rows" ] && mkdir -p "$out/x10"
log="$out/run.log"
: > "$log"
mapfile -t names < <("$program" --centre="$x1" --benchmark_list_tests 2>>"$log" | sed 's|/.*||' | awk '!seen[$0]++')
kept=()
for name in "${names[@]}"; do
  [ -n "${DARSOVA_BENCH_NAMES:-}" ] && ! [[ "$name" =~ ^($DARSOVA_BENCH_NAMES)$ ]] && continue
  [ -n "${DARSOVA_BENCH_EXCEPT:-}" ] && [[ "$name" =~ ^($DARSOVA_BENCH_EXCEPT)$ ]] && continue
  kept+=("$name")
done
names=("${kept[@]}")
if [ -n "${DARSOVA_BENCH_PART:-}" ]; then
  part="${DARSOVA_BENCH_PART%/*}"
  parts="${DARSOVA_BENCH_PART#*/}"
  # A cut between a document and its floor moves past the floor: the report reads the two from
  # one folder.
  share_cut() {
    local at=$(($1 * ${#names[@]} / parts))
    if [ "$at" -gt 0 ] && [ "$at" -lt "${#names[@]}" ] && [ "${names[at]}" = "${names[at - 1]}_floor" ]; then
      at=$((at + 1))
    fi
    echo "$at"
  }
  from=$(share_cut $((part - 1)))
  to=$(share_cut "$part")
  names=("${names[@]:from:to-from}")
fi
for name in "${names[@]}"; do
  scales="1 5"
  if [ -n "$x10" ] && [ -n "$x10_rows" ] && [[ "$name" =~ ^($x10_rows)$ ]]; then scales="1 5 10"; fi
  for round in $(seq "$rounds"); do
    for scale in $scales; do
      centre="$x1"
      [ "$scale" = 5 ] && centre="$x5"
      [ "$scale" = 10 ] && centre="$x10"
      # A benchmark that fails is reported and the others still run; the exit code says so.
      if ! "$program" --centre="$centre" --benchmark_filter="^${name}(/|\$)" --benchmark_format=json \
        --benchmark_min_time="${DARSOVA_BENCH_MIN_TIME:-0.1}" \
        > "$out/x$scale/$name-$round.json" 2>>"$log"; then
        echo "$(basename "$program"): $name failed on the x$scale centre (see $log)" >&2
        rm -f "$out/x$scale/$name-$round.json"
        failed=1
      fi
    done
  done
done
exit "$failed"
