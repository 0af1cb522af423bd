#!/usr/bin/env bash
# Builds the benchmarks in their own Release build folder, generates the large centre and the
# five-times centre into a cache folder unless they are there already, runs every benchmark on
# both (alternately, one benchmark at a time, see interleave.sh), measures the peak memory of a
# whole benchmark process on each, the start-up of the real program and the documents, and prints
# one table: operation, median, target or floor, ratio, pass/fail.
#
#   bench/run.sh                 build, generate when needed, run, print
# Environment: DARSOVA_BENCH_BUILD (build folder, default build-bench at the root),
# DARSOVA_BENCH_CACHE (generated centres, default <build folder>/centres), DARSOVA_BENCH_SEED,
# DARSOVA_BENCH_ROUNDS (alternations of the two centres per benchmark, default 1).
# Exits with 1 when a target is missed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DARSOVA_BENCH_BUILD:-$root/build-bench}"
cache="${DARSOVA_BENCH_CACHE:-$build/centres}"
seed="${DARSOVA_BENCH_SEED:-20240901}"
rounds="${DARSOVA_BENCH_ROUNDS:-1}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

# A virtual display and a window finder for the start-up of the real program; GNU time for the
# peak memory of a whole process.
"$root/scripts/deps.sh" xvfb xdotool x11-utils time
cmake -S "$root" -B "$build" -G Ninja -DDARSOVA_BENCH=ON -DDARSOVA_TESTS=OFF -DDARSOVA_UI=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"

results="$build/bench-results"
mkdir -p "$cache" "$results"
for scale in 1 5; do
  centre="$cache/centre-x$scale-seed$seed"
  if [ ! -f "$centre/darsova.db" ]; then
    echo "Generating the x$scale centre into $centre (once; later runs reuse it)..."
    rm -rf "$centre.partial"
    "$build/bin/darsova_generate_centre" --out "$centre.partial" --scale "$scale" --seed "$seed" \
      2> "$cache/centre-x$scale.log"
    mv "$centre.partial" "$centre"
  fi
done
x1="$cache/centre-x1-seed$seed"
x5="$cache/centre-x5-seed$seed"

for program in darsova_bench darsova_bench_table darsova_bench_pages darsova_bench_backup; do
  echo "Running $program on the two centres, alternately..."
  "$root/bench/interleave.sh" "$build/bin/$program" "$x1" "$x5" "$results/$program" "$rounds"
done

# The peak memory of one process running every benchmark of the program once (as GNU time reports
# it), the raw-insert baseline left out: its copy of the rows belongs to the harness.
for scale in 1 5; do
  centre="$x1"
  [ "$scale" = 5 ] && centre="$x5"
  echo "Measuring the peak memory on the x$scale centre..."
  /usr/bin/time -v "$build/bin/darsova_bench" --centre="$centre" --benchmark_filter='-raw_insert' \
    > /dev/null 2> "$results/memory-x$scale.log"
  kb="$(sed -n 's/.*Maximum resident set size (kbytes): *//p' "$results/memory-x$scale.log")"
  printf '{"benchmarks": [{"name": "peak_memory", "run_type": "iteration", "real_time": 0, "time_unit": "ms", "peak_rss_mb": %s}]}\n' \
    "$(awk -v kb="$kb" 'BEGIN {printf "%.1f", kb / 1024}')" > "$results/darsova_bench/x$scale/memory.json"
done

echo "Timing the start-up of the program..."
"$root/bench/startup.sh" "$build/bin" "$x1" "$results/startup-x1.json"
"$root/bench/startup.sh" "$build/bin" "$x5" "$results/startup-x5.json"

# The document frame: timings beside their floors, then the memory of one document with the
# normal and twice the rows, each in a process of its own.
echo "Running the document benchmarks..."
docs=(--benchmark_format=json --benchmark_report_aggregates_only=true)
"$build/bin/darsova_bench_documents" "${docs[@]}" --benchmark_filter='-^memory_' \
  > "$results/documents.json" 2> "$results/documents.log"
DARSOVA_BENCH_DOCUMENTS="$results/documents.json"
for rows in 1 2; do
  for doc in memory_pdf_students_ar memory_excel_payments; do
    "$build/bin/darsova_bench_documents" "${docs[@]}" --rows-scale="$rows" \
      --benchmark_filter="^${doc}_x$rows" > "$results/$doc-x$rows.json" 2>> "$results/documents.log"
    DARSOVA_BENCH_DOCUMENTS+=" $results/$doc-x$rows.json"
  done
done
export DARSOVA_BENCH_DOCUMENTS

# The screens' fixed targets are read from the large centre's runs; every row a benchmark declares
# itself comes with its growth from the pairs of DARSOVA_BENCH_ROWS.
export DARSOVA_BENCH_PAGES="$results/darsova_bench_pages/x1"
rows=""
for program in darsova_bench darsova_bench_pages darsova_bench_backup; do
  rows+="$results/$program/x1:$results/$program/x5 "
done
export DARSOVA_BENCH_ROWS="$rows$results/startup-x1.json:$results/startup-x5.json $results/documents.json"

echo
"$build/bin/darsova_bench_report" "$results/darsova_bench/x1" "$results/darsova_bench/x5" \
  "$results/darsova_bench_table/x1" "$results/darsova_bench_table/x5"
