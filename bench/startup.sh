#!/usr/bin/env bash
# Times the real program from exec to its login window shown, on a virtual display, with a copy of
# a generated centre as its data folder (users exist, so the login window is what it shows):
#   bench/startup.sh BIN_FOLDER CENTRE_FOLDER OUT.json [RUNS] [COLD_RUNS]
# BIN_FOLDER holds darsova and darsova_drop_cache.
# Writes, as a result file that darsova_bench_report reads, the median of RUNS warm starts (after
# one start that warms the system's caches) and the median of COLD_RUNS cold starts: before each,
# the database, the program, every file it mapped at its warm start (the Qt, ICU, SQLite, OpenSSL,
# X and C++ libraries, the platform and image plugins, the fonts) and its resource folder are
# dropped from the page cache. The cache keeps the pages that another running process maps (libc,
# a Qt library some other program has open): the share of the dropped files still cached is
# reported beside the cold row. Target: < 300 ms, warm and cold.
set -euo pipefail
bin="$1"
program="$bin/darsova"
centre="$2"
out="$3"
runs="${4:-7}"
cold_runs="${5:-3}"

work="$(mktemp -d)"
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A display number nobody uses, chosen by the server itself: a number picked here could be one that
# another server (or the lock file of one that died) holds, and the start-up would then fail.
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "the virtual display did not start" >&2; exit 1; }
display=":$(head -n 1 "$work/display")"
for _ in $(seq 200); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done
xdpyinfo -display "$display" >/dev/null 2>&1 || { echo "the virtual display $display did not start" >&2; exit 1; }

cp "$centre/darsova.db" "$work/darsova.db"
now_ns() { date +%s%N; }

# One start: microseconds from exec to a visible window of the process. With a second argument,
# the files the process maps are listed into that file while its window is up.
one_start() {
  local t0 pid t1
  t0="$(now_ns)"
  # A real window on the virtual display, whatever platform the caller chose for its own tests.
  QT_QPA_PLATFORM=xcb DISPLAY="$display" DARSOVA_DATA_DIR="$work" "$program" >"$work/program.log" 2>&1 &
  pid=$!
  local waited=0
  until DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended before showing a window; its last output:" >&2
      tail -n 20 "$work/program.log" >&2
      exit 1
    fi
    waited=$((waited + 1))
    if [ "$waited" -gt 15000 ]; then
      kill "$pid" 2>/dev/null
      echo "no window after 30 s" >&2
      exit 1
    fi
    sleep 0.002
  done
  t1="$(now_ns)"
  if [ -n "${1:-}" ]; then
    awk '$6 ~ /^\// && $7 == "" {print $6}' "/proc/$pid/maps" | sort -u > "$1"
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(((t1 - t0) / 1000))
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

one_start "$work/mapped.txt" >/dev/null
one_start >/dev/null
times=()
for _ in $(seq "$runs"); do times+=("$(one_start)"); done
warm="$(printf '%s\n' "${times[@]}" | median)"

# What a cold start reads: the database, the program, what it maps, its resource folder.
mapfile -t files < <({ echo "$work/darsova.db"; echo "$program"; cat "$work/mapped.txt";
  find "$(dirname "$bin")/darsova" "$bin/darsova" -type f 2>/dev/null; } | sort -u)
colds=()
kept=()
for _ in $(seq "$cold_runs"); do
  "$bin/darsova_drop_cache" "${files[@]}" 2>/dev/null || true
  read -r pages resident < <("$bin/darsova_drop_cache" --resident "${files[@]}")
  kept+=("$(awk -v r="$resident" -v p="$pages" 'BEGIN {printf "%.1f", p ? 100 * r / p : 0}')")
  colds+=("$(one_start)")
done
cold="$(printf '%s\n' "${colds[@]}" | median)"
kept_pct="$(printf '%s\n' "${kept[@]}" | median)"

cat > "$out" <<JSON
{"benchmarks": [
 {"name": "startup_program", "run_type": "aggregate", "aggregate_name": "median",
  "real_time": $warm, "time_unit": "us", "target_ms": 300,
  "label": "start-up of the program, exec to the login window shown"},
 {"name": "startup_program_cold", "run_type": "aggregate", "aggregate_name": "median",
  "real_time": $cold, "time_unit": "us", "target_ms": 300, "target_x5_ms": 300, "no_growth": 1,
  "cached_after_drop_pct": $kept_pct, "files_dropped": ${#files[@]},
  "label": "start-up of the program, cold: database, program, its libraries and files dropped from the page cache"}
]}
JSON
