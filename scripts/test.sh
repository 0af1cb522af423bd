#!/usr/bin/env bash
# Builds and runs every test (installing what is missing): the whole suite, the installed
# self-test of the built program, then the non-screen tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
jobs="$(nproc)"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$jobs"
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
cmake --build "$root/build-asan" -j "$jobs"
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest -j "$jobs" --output-on-failure -LE ui)
