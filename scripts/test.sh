#!/usr/bin/env bash
# Builds and runs every test (installing what is missing): the formatting check, the whole suite
# (the benchmarks compiled too, not run), the Debian package unpacked into a scratch root, checked
# by lintian and its self-test run from there, the check that everything the build, the tests and
# the scripts used comes from a package deps.sh installs, then the non-screen tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Warnings are errors in both builds.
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
# Each run of the suite has a temporary folder of its own (TMPDIR): a test must remove what it
# makes there, its children's too, and anything left fails the run. (Qt makes its runtime folder
# there when XDG_RUNTIME_DIR is not set; that one is Qt's.)
suite_tmp() { mktemp -d "${TMPDIR:-/tmp}/darsova-suite-XXXXXX"; }
check_left() {
  local left
  left="$(find "$1" -mindepth 1 -maxdepth 1 ! -name 'runtime-*')"
  if [ -n "$left" ]; then
    echo "the tests left these in their temporary folder:" >&2
    printf '  %s\n' $left >&2
    exit 1
  fi
  rm -rf "$1"
}
tmp="$(suite_tmp)"
(cd "$root/build" && TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure)
check_left "$tmp"

"$root/scripts/check-package.sh" "$root/build"
"$root/scripts/check-deps.sh" "$root/build"

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDARSOVA_SANITIZE=ON \
  -DDARSOVA_UI=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-asan" -j "$(build_jobs 2500)"
tmp="$(suite_tmp)"
(cd "$root/build-asan" && TMPDIR="$tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$jobs" --output-on-failure -LE ui)
check_left "$tmp"
