#!/usr/bin/env bash
# Builds and runs every test (installing what is missing): the formatting check, the whole suite
# (the benchmarks compiled too, not run), the Debian package unpacked into a scratch root and its
# self-test run from there, then the non-screen tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer. Warnings are errors in both builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
jobs="$(nproc)"
# Compilers are bounded by memory as well as by cores: an optimised compile with debug
# information takes about 1.5 GB at its peak, a sanitizer one more than that.
build_jobs() {
  local per_job_mb="$1" avail_mb n
  avail_mb="$(awk '/^MemAvailable:/ { print int($2 / 1024) }' /proc/meminfo 2>/dev/null || echo 0)"
  n=$((avail_mb / per_job_mb))
  [ "$n" -lt 1 ] && n=1
  [ "$n" -gt "$jobs" ] && n="$jobs"
  echo "$n"
}

"$root/scripts/check-format.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDARSOVA_BENCH=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build" -j "$(build_jobs 1800)"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure)

"$root/scripts/check-package.sh" "$root/build"

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDARSOVA_SANITIZE=ON \
  -DDARSOVA_UI=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-asan" -j "$(build_jobs 2500)"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$jobs" --output-on-failure -LE ui)
