#!/usr/bin/env bash
# Measures the figures of the README's "Build and test times", on a fresh clone of the committed
# state (HEAD) in a scratch folder, so that nothing of the working tree's builds is reused:
#   build  the CPU-seconds of a clean build as scripts/test.sh configures it, without any ccache
#          hit: the sum of the compile and link jobs of .ninja_log, and the build's user+system time;
#   cold   the wall time of scripts/test.sh with ccache disabled;
#   warm   the wall time of scripts/test.sh on a second clean clone once a first run filled ccache;
#   record scripts/test.sh on a clean clone, ccache as the machine has it (CCACHE_DISABLE=1 for
#          none), written down in docs/test-run.txt (the commit, the machine, the cores the run had,
#          the load meanwhile, each stage's wall time, the test counts, the disk) and in the table
#          of the README's "Build and test times"; commit both. Narrow the cores with taskset
#          (`taskset -c 0-5 scripts/measure-build.sh record` for six).
# Usage: scripts/measure-build.sh [build] [cold] [warm] [record]   (the first three when none is named)
# Take the figures on an otherwise idle machine: other builds running meanwhile inflate them all.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(build cold warm)
record="$root/docs/test-run.txt"
work="$(mktemp -d)"
sampler=""
trap '[ -n "$sampler" ] && kill "$sampler" 2>/dev/null; rm -rf "$work"' EXIT

fresh_clone() { # [name]: a clone of HEAD in $work/<name> (default darsova), the only one there
  rm -rf "${work:?}"/*/
  git clone -q --no-hardlinks "$root" "$work/${1:-darsova}"
}
elapsed() { # command...: runs it, prints its wall seconds
  local start end
  start="$(date +%s.%N)"
  "$@" >"$work/log" 2>&1 || { tail -40 "$work/log" >&2; exit 1; }
  end="$(date +%s.%N)"
  awk -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", e - s }'
}

duration() { # seconds: "M min S s"
  echo "$(($1 / 60)) min $(($1 % 60)) s"
}
# The record of a run of scripts/test.sh whose output is $work/log, which took $1 seconds, while
# $work/load held the one-minute load average sampled every 30 s.
write_record() {
  local wall="$1" counts stages
  counts=($(sed -n 's/.*tests passed, [0-9]* tests failed out of \([0-9]*\)$/\1/p' "$work/log"))
  stages="$(sed -n 's/^test\.sh: \(.*\): \([0-9]*\) s$/\1 \2 s/p' "$work/log" | paste -sd ';' | sed 's/;/; /g')"
  {
    echo "run: scripts/test.sh on a clean clone of the commit, by scripts/measure-build.sh record"
    echo "commit: $(git -C "$root" log -1 --format='%h %s')"
    echo "date: $(date -u '+%Y-%m-%d %H:%M UTC')"
    echo "system: $(. /etc/os-release && echo "$PRETTY_NAME")"
    echo "machine: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -1), $(nproc --all) cores," \
      "$(awk '/^MemTotal:/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo)"
    echo "cores for the run: $(nproc)"
    echo "load average (1 min) meanwhile: $(awk '{ s += $1; if ($1 > m) m = $1 } END { printf "mean %.1f, highest %.1f", s / NR, m }' "$work/load")"
    echo "ccache: $([ -n "${CCACHE_DISABLE:-}" ] && echo disabled || echo "as the machine had it")"
    echo "wall time: $(duration "$wall")"
    echo "stages: $stages"
    echo "tests in the suite: ${counts[0]:-?}"
    echo "tests in the sanitizer stage: ${counts[1]:-?}"
    echo "disk at the end: build $(du -sh "$work/darsova/build" | cut -f1), build-asan $(du -sh "$work/darsova/build-asan" | cut -f1)"
  } >"$record"
  # The README's table, between its two marker lines, from the record.
  awk -v record="$record" '
    function field(name,   line) {
      while ((getline line < record) > 0) if (index(line, name ": ") == 1) { close(record); return substr(line, length(name) + 3) }
      close(record); return "?"
    }
    /^<!-- recorded run: start -->$/ {
      print
      print "| | |"
      print "| --- | --- |"
      print "| commit | " field("commit") " |"
      print "| date | " field("date") " |"
      print "| machine; cores for the run | " field("machine") "; " field("cores for the run") " |"
      print "| load average meanwhile | " field("load average (1 min) meanwhile") " |"
      print "| ccache | " field("ccache") " |"
      print "| `scripts/test.sh`, wall time | " field("wall time") " |"
      print "| its stages | " field("stages") " |"
      print "| tests in the suite; in the sanitizer stage | " field("tests in the suite") "; " field("tests in the sanitizer stage") " |"
      print "| disk at the end | " field("disk at the end") " |"
      skip = 1
      next
    }
    /^<!-- recorded run: end -->$/ { skip = 0 }
    !skip' "$root/README.md" >"$work/README.md"
  cp "$work/README.md" "$root/README.md"
}

"$root/scripts/deps.sh" >/dev/null
for step in "${steps[@]}"; do
  case "$step" in
    build)
      fresh_clone
      cd "$work/darsova"
      export CCACHE_DISABLE=1
      cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDARSOVA_BENCH=ON \
        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
      # As many jobs as scripts/test.sh takes: the cores, bounded by memory (1.8 GB a compile).
      jobs=$(awk -v n="$(nproc)" '/^MemAvailable:/ { j = int($2 / 1024 / 1800); print (j < 1 ? 1 : (j > n ? n : j)) }' /proc/meminfo)
      /usr/bin/time -f '%e %U %S' -o "$work/time" cmake --build build -j "$jobs" >"$work/log" 2>&1
      unset CCACHE_DISABLE
      read -r wall user sys <"$work/time"
      awk -v wall="$wall" -v user="$user" -v sys="$sys" '
        NR > 1 { t = ($2 - $1) / 1000; all += t; n++; if ($4 ~ /\.o$/) { objs += t; no++ } }
        END {
          printf "clean build: %d jobs, %.0f job-seconds in .ninja_log (%d objects: %.0f s, %.1f s each)\n", n, all, no, objs, objs / no
          printf "clean build: %.0f CPU-seconds (user %.0f + system %.0f), %.0f s wall\n", user + sys, user, sys, wall
        }' build/.ninja_log
      cd "$root"
      ;;
    cold)
      fresh_clone
      echo "scripts/test.sh, clean clone, ccache disabled: $(CCACHE_DISABLE=1 elapsed "$work/darsova/scripts/test.sh") s"
      ;;
    warm)
      fresh_clone
      elapsed "$work/darsova/scripts/test.sh" >/dev/null
      # Another folder: the cache must serve a clone wherever it lies.
      fresh_clone other
      echo "scripts/test.sh, clean clone, ccache filled: $(elapsed "$work/other/scripts/test.sh") s"
      ;;
    record)
      fresh_clone
      (while :; do cut -d' ' -f1 /proc/loadavg; sleep 30; done) >"$work/load" &
      sampler=$!
      start=$SECONDS
      if ! "$work/darsova/scripts/test.sh" >"$work/log" 2>&1; then
        tail -40 "$work/log" >&2
        echo "scripts/test.sh failed: nothing recorded" >&2
        exit 1
      fi
      kill "$sampler"
      sampler=""
      write_record $((SECONDS - start))
      echo "recorded in $record and the README's table:"
      cat "$record"
      ;;
    *)
      echo "unknown step: $step (build, cold, warm or record)" >&2
      exit 2
      ;;
  esac
done
