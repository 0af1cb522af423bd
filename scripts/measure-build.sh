#!/usr/bin/env bash
# Measures the figures of the README's "Build and test times", on a fresh clone of the committed
# state (HEAD) in a scratch folder, so that nothing of the working tree's builds is reused:
#   build  the CPU-seconds of a clean build as scripts/test.sh configures it, without any ccache
#          hit: the sum of the compile and link jobs of .ninja_log, and the build's user+system time;
#   cold   the wall time of scripts/test.sh with ccache disabled;
#   warm   the wall time of scripts/test.sh on a second clean clone once a first run filled ccache.
# Usage: scripts/measure-build.sh [build] [cold] [warm]   (all three when none is named)
# Take the figures on an otherwise idle machine: other builds running meanwhile inflate all three.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=(build cold warm)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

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
    *)
      echo "unknown step: $step (build, cold or warm)" >&2
      exit 2
      ;;
  esac
done
