#!/usr/bin/env bash
# Builds the benchmarks in their own Release build folder, generates the large centre and the
# five-times centre into a cache folder unless they are there already, runs every benchmark on
# each (the shared table's benchmarks on the offscreen platform) and prints one table: operation,
# median, target, ratio, pass/fail.
#
#   bench/run.sh                 build, generate when needed, run, print
# Environment: DARSOVA_BENCH_BUILD (build folder, default build-bench at the root),
# DARSOVA_BENCH_CACHE (generated centres, default <build folder>/centres), DARSOVA_BENCH_SEED.
# Exits with 1 when a target is missed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${DARSOVA_BENCH_BUILD:-$root/build-bench}"
cache="${DARSOVA_BENCH_CACHE:-$build/centres}"
seed="${DARSOVA_BENCH_SEED:-20240901}"

# A virtual display and a window finder for the start-up of the real program.
"$root/scripts/deps.sh" xvfb xdotool x11-utils
cmake -S "$root" -B "$build" -G Ninja -DDARSOVA_BENCH=ON -DDARSOVA_TESTS=OFF -DDARSOVA_UI=ON \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target darsova_generate_centre darsova_bench darsova_bench_table \
  darsova_bench_pages darsova_bench_backup darsova_bench_report darsova darsova_drop_cache

mkdir -p "$cache" "$build/bench-results"
for scale in 1 5; do
  centre="$cache/centre-x$scale-seed$seed"
  if [ ! -f "$centre/darsova.db" ]; then
    echo "Generating the x$scale centre into $centre (once; later runs reuse it)..."
    rm -rf "$centre.partial"
    "$build/bin/darsova_generate_centre" --out "$centre.partial" --scale "$scale" --seed "$seed" \
      2> "$cache/centre-x$scale.log"
    mv "$centre.partial" "$centre"
  fi
  echo "Running the benchmarks on the x$scale centre..."
  # JSON on standard output; the program's own log lines go to standard error.
  "$build/bin/darsova_bench" --centre="$centre" --benchmark_format=json \
    --benchmark_report_aggregates_only=true > "$build/bench-results/x$scale.json" \
    2> "$build/bench-results/x$scale.log"
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/darsova_bench_table" --centre="$centre" \
    --benchmark_format=json --benchmark_report_aggregates_only=true \
    > "$build/bench-results/table-x$scale.json" 2> "$build/bench-results/table-x$scale.log"
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/darsova_bench_pages" --centre="$centre" \
    --benchmark_format=json --benchmark_report_aggregates_only=true \
    > "$build/bench-results/pages-x$scale.json" 2> "$build/bench-results/pages-x$scale.log"
  QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/darsova_bench_backup" --centre="$centre" \
    --benchmark_format=json --benchmark_report_aggregates_only=true \
    > "$build/bench-results/backup-x$scale.json" 2> "$build/bench-results/backup-x$scale.log"
  "$root/bench/startup.sh" "$build/bin" "$centre" "$build/bench-results/startup-x$scale.json"
done
# The screens' targets are read from the large centre's run.
export DARSOVA_BENCH_PAGES="$build/bench-results/pages-x1.json"
# The rows that benchmarks declare themselves (target or floor as counters), with their growth.
results="$build/bench-results"
export DARSOVA_BENCH_ROWS="$results/x1.json:$results/x5.json $results/pages-x1.json:$results/pages-x5.json \
$results/backup-x1.json:$results/backup-x5.json $results/startup-x1.json:$results/startup-x5.json \
$results/documents.json"

# The document frame: timings beside their floors, then the memory of one document with the
# normal and twice the rows, each in a process of its own.
cmake -S "$root" -B "$build" -DDARSOVA_UI=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target darsova_bench_documents
echo "Running the document benchmarks..."
docs=(--benchmark_format=json --benchmark_report_aggregates_only=true)
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/darsova_bench_documents" "${docs[@]}" \
  --benchmark_filter='-^memory_' > "$build/bench-results/documents.json" \
  2> "$build/bench-results/documents.log"
DARSOVA_BENCH_DOCUMENTS="$build/bench-results/documents.json"
for rows in 1 2; do
  for doc in memory_pdf_students_ar memory_excel_payments; do
    QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" "$build/bin/darsova_bench_documents" "${docs[@]}" \
      --rows-scale="$rows" --benchmark_filter="^${doc}_x$rows" > "$build/bench-results/$doc-x$rows.json" \
      2>> "$build/bench-results/documents.log"
    DARSOVA_BENCH_DOCUMENTS+=" $build/bench-results/$doc-x$rows.json"
  done
done
export DARSOVA_BENCH_DOCUMENTS

echo
"$build/bin/darsova_bench_report" "$build/bench-results/x1.json" "$build/bench-results/x5.json" \
  "$build/bench-results/table-x1.json" "$build/bench-results/table-x5.json"
