#!/usr/bin/env bash
# Pictures of every page and tab of the real program as a user sees them on screens of given sizes:
#   scripts/screens.sh [SIZES] [fr|ar] [OUT_DIR]
# SIZES is one WIDTHxHEIGHT or several joined by commas (default: the two laptop screens the
# centres have, 1366x768,1280x720); the pictures of each size go into OUT_DIR/WIDTHxHEIGHT-LANG
# (OUT_DIR defaults to build/screens; with one size, a given OUT_DIR holds its pictures directly).
# The program runs on a virtual display
# (Xvfb) under a light window manager (openbox), on a copy of a generated centre (the benchmarks'
# generator at scale 1, made once per version of the generator in build/screens-centre) whose
# centre questions are answered and whose language is the one asked for. Its own tour
# (DARSOVA_SCREENS_DIR, see src/darsova/ui/screen_tour.h) signs in as the generated
# administrator, maximises the window, opens every navigation entry and every tab and saves one
# PNG of the screen for each into the size's folder, with index.txt naming the page and tabs of
# each picture and what does not fit there.
# Environment: DARSOVA_SCREENS_BUILD (build folder, default build), DARSOVA_SCREENS_JOBS (compile
# jobs, default 4).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
sizes="${1:-1366x768,1280x720}"
lang="${2:-fr}"
build="${DARSOVA_SCREENS_BUILD:-$root/build}"
IFS=',' read -r -a size_list <<< "$sizes"
for size in "${size_list[@]}"; do
  [[ "$size" =~ ^[0-9]+x[0-9]+$ ]] || { echo "sizes must read WIDTHxHEIGHT[,WIDTHxHEIGHT...], not $sizes" >&2; exit 2; }
done
[[ "$lang" == fr || "$lang" == ar ]] || { echo "language must be fr or ar, not $lang" >&2; exit 2; }

"$root/scripts/deps.sh" xvfb openbox
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j "${DARSOVA_SCREENS_JOBS:-4}" --target darsova darsova_resources \
  darsova_generate_centre darsova_screens_centre

# The centre is named after the generator's sources, as bench/run.sh names its own.
generator="$(cat "$root"/bench/generate_centre.cpp "$root"/bench/large_centre.h "$root"/bench/large_centre.cpp \
  "$root"/bench/centre_year.h "$root"/bench/centre_year.cpp "$root"/bench/sessions.h | sha256sum | cut -c1-12)"
centre="$build/screens-centre/x1-$generator"
if [ ! -f "$centre/darsova.db" ]; then
  echo "Generating the centre into $centre (once; later runs reuse it)..."
  rm -rf "$centre.partial"
  mkdir -p "$(dirname "$centre")"
  "$build/bin/darsova_generate_centre" --out "$centre.partial" --scale 1 2> "$centre.log"
  mv "$centre.partial" "$centre"
fi

work="$(mktemp -d)"
cleanup() {
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One size: a fresh copy of the centre, a virtual display of that size, the tour into $2.
shoot() {
  local size="$1" out="$2"
  rm -rf "$work/data"
  "$build/bin/darsova_screens_centre" --from "$centre" --out "$work/data" --language "$lang"
  # A display number nobody uses, chosen by the server itself.
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "the virtual display did not start" >&2; exit 1; }
  local display=":$(head -n 1 "$work/display")"
  DISPLAY="$display" openbox >"$work/openbox.log" 2>&1 &
  wm_pid=$!
  sleep 1

  rm -rf "$out"
  mkdir -p "$out"
  local status=0
  QT_QPA_PLATFORM=xcb DISPLAY="$display" DARSOVA_DATA_DIR="$work/data" DARSOVA_SCREENS_DIR="$out" \
    DARSOVA_SCREENS_LOGIN="direction:centre-2024-2025" timeout 1200 "$build/bin/darsova" \
    >"$work/program.log" 2>&1 || status=$?
  kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$wm_pid" "$xvfb_pid" 2>/dev/null || true
  wm_pid="" xvfb_pid=""
  if [ "$status" -ne 0 ] || [ ! -s "$out/index.txt" ]; then
    echo "the tour did not finish at $size (exit $status); the program's last output:" >&2
    tail -n 30 "$work/program.log" >&2
    exit 1
  fi
  echo "$size: $(grep -vc $'^\t' "$out/index.txt") pictures, $(grep -c $'^\t! ' "$out/index.txt") misfits, in $out"
}

for size in "${size_list[@]}"; do
  if [ -n "${3:-}" ] && [ "${#size_list[@]}" -eq 1 ]; then
    shoot "$size" "$3"
  else
    shoot "$size" "${3:-$build/screens}/$size-$lang"
  fi
done
