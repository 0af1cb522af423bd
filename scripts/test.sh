#!/usr/bin/env bash
# Builds and runs every test (installing what is missing): the whole suite, the installed
# self-test of the built program, then the non-screen tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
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

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(build_jobs 1800)"
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure)

# The installed self-test of the program just built; its report must say "ok": true.
report="$root/build/selftest-report.json"
rm -f "$report"
if ! QT_QPA_PLATFORM=offscreen "$root/build/bin/darsova" --autotest "$report" >/dev/null 2>&1 ||
  ! grep -q '^  "ok": true,$' "$report"; then
  echo "self-test failed:" >&2
  cat "$report" >&2 2>/dev/null || echo "(no report)" >&2
  exit 1
fi

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDARSOVA_SANITIZE=ON \
  -DDARSOVA_UI=OFF >/dev/null
cmake --build "$root/build-asan" -j "$(build_jobs 2500)"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$jobs" --output-on-failure -LE ui)
