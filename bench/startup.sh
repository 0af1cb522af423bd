#!/usr/bin/env bash
# Times the real program from exec to its login window shown, on a virtual display, with a copy of
# a generated centre as its data folder (users exist, so the login window is what it shows):
#   bench/startup.sh BIN_FOLDER CENTRE_FOLDER OUT.json [RUNS]
# BIN_FOLDER holds darsova and darsova_drop_cache.
# Writes the median of RUNS starts (after one start that warms the system's caches) as a result
# file that darsova_bench_report reads, beside the first, cold start with the database file
# dropped from the page cache.
set -euo pipefail
bin="$1"
program="$bin/darsova"
centre="$2"
out="$3"
runs="${4:-7}"

work="$(mktemp -d)"
display=":$((90 + RANDOM % 9))"
cleanup() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1600x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.05; done

cp "$centre/darsova.db" "$work/darsova.db"
now_ns() { date +%s%N; }

# One start: milliseconds from exec to a visible window of the process.
one_start() {
  local t0 pid t1
  t0="$(now_ns)"
  # A real window on the virtual display, whatever platform the caller chose for its own tests.
  QT_QPA_PLATFORM=xcb DISPLAY="$display" DARSOVA_DATA_DIR="$work" "$program" >/dev/null 2>&1 &
  pid=$!
  local waited=0
  until DISPLAY="$display" xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "the program ended before showing a window" >&2; exit 1; }
    waited=$((waited + 1))
    if [ "$waited" -gt 15000 ]; then
      kill "$pid" 2>/dev/null
      echo "no window after 30 s" >&2
      exit 1
    fi
    sleep 0.002
  done
  t1="$(now_ns)"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo $(((t1 - t0) / 1000))
}

# The first start with the database not in the page cache (the program itself may be).
"$bin/darsova_drop_cache" "$work/darsova.db"
cold="$(one_start)"
one_start >/dev/null
times=()
for _ in $(seq "$runs"); do times+=("$(one_start)"); done
median="$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')"

cat > "$out" <<JSON
{"benchmarks": [
 {"name": "startup_program", "run_type": "aggregate", "aggregate_name": "median",
  "real_time": $median, "time_unit": "us", "target_ms": 1000,
  "label": "start-up of the program, exec to the login window shown"},
 {"name": "startup_program_cold", "run_type": "iteration", "real_time": $cold, "time_unit": "us",
  "label": "start-up of the program, database not in the page cache"}
]}
JSON
