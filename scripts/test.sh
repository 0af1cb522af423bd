#!/usr/bin/env bash
# Builds and runs every test (installing what is missing): the formatting check, the whole suite
# (the benchmarks compiled too, not run), the Debian package unpacked into a scratch root, checked
# by lintian and its self-test run from there, the check that everything the build, the tests and
# the scripts used comes from a package deps.sh installs, then the tests that need no widgets (the
# documents' among them, on the off-screen platform) again under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build without the widgets. Warnings are errors in both builds.
# Each stage prints its wall time ("test.sh: <stage>: <seconds> s"; the record step of
# measure-build.sh keeps them). It takes the cores nproc gives (taskset or OMP_NUM_THREADS narrow
# them).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
stage_start=$SECONDS
stage_done() {
  echo "test.sh: $1: $((SECONDS - stage_start)) s"
  stage_start=$SECONDS
}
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
stage_done "packages and format"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDARSOVA_BENCH=ON \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build" -j "$(build_jobs 1800)"
stage_done build
# Each run of the suite has a temporary folder of its own (TMPDIR): a test must remove what it
# makes there, its children's too, and anything left fails the run. (Qt makes its runtime folder
# there when XDG_RUNTIME_DIR is not set; that one is Qt's.) Every test process gives itself a home,
# XDG folders and a data folder in it (tests/support/test_main.cpp); the account's own data folder
# and Qt's settings must be as they were before the stage, or the run fails.
account_state() {
  local config="${XDG_CONFIG_HOME:-$HOME/.config}" p
  for p in "${DARSOVA_DATA_DIR:-}" "${LOCALAPPDATA:+$LOCALAPPDATA/Darsova}" \
    "${XDG_DATA_HOME:-$HOME/.local/share}/Darsova" "$config/QtProject.conf" "$config/QtProject"; do
    [ -z "$p" ] && continue
    if [ -e "$p" ]; then find "$p" -printf '%p %s %T@\n' | sort; else echo "$p (none)"; fi
  done
}
begin_stage() {
  tmp="$(mktemp -d "${TMPDIR:-/tmp}/darsova-suite-XXXXXX")"
  account_before="$(account_state)"
}
end_stage() {
  local left after
  left="$(find "$tmp" -mindepth 1 -maxdepth 1 ! -name 'runtime-*')"
  if [ -n "$left" ]; then
    echo "the tests left these in their temporary folder:" >&2
    printf '  %s\n' $left >&2
    exit 1
  fi
  after="$(account_state)"
  if [ "$after" != "$account_before" ]; then
    echo "the tests created or changed the account's own data folder or Qt's settings (before <, after >):" >&2
    diff <(echo "$account_before") <(echo "$after") | grep '^[<>]' >&2
    exit 1
  fi
  rm -rf "$tmp"
}
begin_stage
(cd "$root/build" && TMPDIR="$tmp" QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure)
# The package's checks (lintian, the installed self-test) are held to the same folders.
TMPDIR="$tmp" "$root/scripts/check-package.sh" "$root/build"
end_stage
"$root/scripts/check-deps.sh" "$root/build"
stage_done "suite and package"

cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDARSOVA_SANITIZE=ON \
  -DDARSOVA_UI=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$root/build-asan" -j "$(build_jobs 2500)"
stage_done "sanitizer build"
begin_stage
(cd "$root/build-asan" && TMPDIR="$tmp" ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$jobs" --output-on-failure)
end_stage
stage_done "sanitizer suite"
