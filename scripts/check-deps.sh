#!/usr/bin/env bash
# Fails when something the build, the tests or the scripts use comes from a Debian package that a
# minimal Debian 12 lacks: one that is neither installed by scripts/deps.sh (with everything those
# packages depend on) nor one of the system's required or essential packages. On such a machine the
# README's commands would stop for want of it, however well the machine running this check is
# furnished. What is used is read from the tree and from the build folder (the argument):
#  - every word of the scripts that the README's commands run (and CI, and the suite), comments
#    left out, that names a program on the PATH;
#  - the programs the tests start by name;
#  - the programs CPack's Debian generator looks for, and those the project's CMake files require;
#  - the compilers and tools in the build's CMake cache, the libraries it links against and the
#    system headers every object was compiled with (ninja's dependency log).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# sudo: deps.sh calls it only when not run as root, to install the list itself. git: the tree is a
# clone, and the formatting check and the package's maintainer use it only when it is there.
not_needed=" sudo git "

# --- The programs. The scripts are those the README's two commands and CI run, and those they run
# in turn; the benchmarks' test scripts run in the suite.
scripts=("$root/scripts/test.sh" "$root/scripts/run.sh" "$root/.ci/run")
for ((i = 0; i < ${#scripts[@]}; i++)); do
  for named in $(grep -oE 'scripts/[A-Za-z0-9_.-]+\.sh' "${scripts[$i]}" | sort -u); do
    [[ " ${scripts[*]} " == *" $root/$named "* ]] || scripts+=("$root/$named")
  done
done
for named in $(grep -oE '[A-Za-z0-9_.-]+_test\.sh' "$root/bench/CMakeLists.txt" | sort -u); do
  scripts+=("$root/bench/$named")
done
sed -e 's/^[[:space:]]*#.*$//' -e 's/[[:space:]]#.*$//' "${scripts[@]}" |
  grep -oE '[A-Za-z_][A-Za-z0-9_.+-]*' | sort -u >"$work/words"
grep -rhoE '(start|run_tool)\((QStringLiteral\()?"[A-Za-z][A-Za-z0-9_.+-]*"' "$root/tests" |
  sed -E 's/.*"(.*)"/\1/' >>"$work/words"
cpack_deb="$(cmake --system-information 2>/dev/null | sed -n 's/^CMAKE_ROOT "\(.*\)"$/\1/p')"
cpack_deb="${cpack_deb:-$(dirname "$(dirname "$(realpath "$(type -P cmake)")")")/share/cmake}"
cpack_deb="$(ls "$cpack_deb"/Modules/Internal/CPack/CPackDeb.cmake 2>/dev/null ||
  ls /usr/share/cmake-*/Modules/Internal/CPack/CPackDeb.cmake | head -1)"
sed -nE 's/.*find_program\([A-Za-z_]+ +(NAMES +)?([A-Za-z0-9_.+-]+).*/\2/p' "$cpack_deb" >>"$work/words"
# The project's own find_program calls: only the required ones (ccache, for one, is taken when there).
grep -rhE 'find_program\(.*REQUIRED' "$root/CMakeLists.txt" "$root/cmake" "$root/src" "$root/tests" "$root/bench" \
  --include='*.cmake' --include=CMakeLists.txt |
  sed -nE 's/.*find_program\([A-Za-z_]+ +(NAMES +)?([A-Za-z0-9_.+-]+).*/\2/p' >>"$work/words" || true
: >"$work/paths"
sort -u "$work/words" | while read -r word; do
  [[ "$not_needed" == *" $word "* ]] && continue
  path="$(type -P "$word" 2>/dev/null)" || continue
  printf '%s\t%s\n' "$path" "program $word" >>"$work/paths"
done

# --- The build's tools and libraries.
# The compilers and the binary tools of the cache (CMAKE_*); the libraries are those it links.
sed -nE 's/^(CMAKE_[A-Za-z0-9_]+):FILEPATH=(\/.+)$/\1\t\2/p' "$build/CMakeCache.txt" |
  while IFS=$'\t' read -r var path; do
    [ -f "$path" ] && printf '%s\t%s\n' "$path" "cmake cache $var" >>"$work/paths"
  done
grep -oE '/usr/lib/[^ $:]*\.so[.0-9]*' "$build/build.ninja" | sort -u | sed 's/$/\tlinked library/' >>"$work/paths"
ninja -C "$build" -t deps | sed -nE 's/^    (\/usr\/[^ ]+)$/\1/p' | sort -u | sed 's/$/\tcompiled header/' \
  >>"$work/paths"
grep -q 'compiled header' "$work/paths" || {
  echo "check-deps: no header in $build's dependency log: build it first" >&2
  exit 1
}

# --- Each path's package, read from dpkg's file lists (a path is tried as given and resolved, and
# with and without the /usr prefix, the system's /bin, /sbin and /lib being links into /usr).
sort -u "$work/paths" | while IFS=$'\t' read -r path what; do
  real="$(realpath -m "$path")"
  for p in "$path" "$real"; do
    printf '%s\t%s\t%s\n' "$p" "$path" "$what"
    case "$p" in
      /usr/bin/* | /usr/sbin/* | /usr/lib/* | /usr/lib64/*) printf '%s\t%s\t%s\n' "${p#/usr}" "$path" "$what" ;;
    esac
  done
done >"$work/lookups"
awk -F'\t' 'FNR == NR { want[$1] = want[$1] "\n" $2 "\t" $3; next }
  ($0 in want) { pkg = FILENAME; sub(/.*\//, "", pkg); sub(/\.list$/, "", pkg); sub(/:.*/, "", pkg)
                 n = split(substr(want[$0], 2), uses, "\n"); for (i = 1; i <= n; i++) print uses[i] "\t" pkg }' \
  "$work/lookups" /var/lib/dpkg/info/*.list | sort -u >"$work/owners"

# --- What a minimal system with the list installed has: the list and the required and essential
# packages, closed over their dependencies (every installed alternative and provider counted).
"$root/scripts/deps.sh" --list >"$work/listed"
dpkg-query -W -f='${db:Status-Abbrev}\t${Package}\t${Priority}\t${Essential}\t${Provides}\t${Pre-Depends}, ${Depends}\n' |
  awk -F'\t' -v listed="$work/listed" '
    function name(s) { sub(/\(.*/, "", s); gsub(/[[:space:]]/, "", s); sub(/:.*/, "", s); return s }
    BEGIN { while ((getline p < listed) > 0) seed[p] = 1 }
    $1 !~ /^ii/ { next }
    { pkg = $2; installed[pkg] = 1; deps[pkg] = $6
      if ($3 == "required" || $4 == "yes") seed[pkg] = 1
      n = split($5, pv, ","); for (i = 1; i <= n; i++) if (name(pv[i]) != "") providers[name(pv[i])] = providers[name(pv[i])] " " pkg }
    END {
      for (p in seed) if (p in installed) { have[p] = 1; queue[++tail] = p }
      for (head = 1; head <= tail; head++) {
        n = split(deps[queue[head]], alts, /[,|]/)
        for (i = 1; i <= n; i++) {
          d = name(alts[i]); if (d == "") continue
          m = split(d " " providers[d], cands, " ")
          for (j = 1; j <= m; j++) if ((cands[j] in installed) && !(cands[j] in have)) { have[cands[j]] = 1; queue[++tail] = cands[j] }
        }
      }
      for (p in have) print p
    }' | sort -u >"$work/have"

# A path is covered when one of its owners is there; a path no package owns (built here) is left aside.
awk -F'\t' 'FNR == NR { have[$1] = 1; next }
  { key = $1 "\t" $2; pkgs[key] = pkgs[key] " " $3; if ($3 in have) covered[key] = 1 }
  END { for (k in pkgs) if (!(k in covered)) { split(k, f, "\t"); print " " pkgs[k] " (" f[2] ": " f[1] ")" } }' \
  "$work/have" "$work/owners" | sort -u >"$work/missing"
if [ -s "$work/missing" ]; then
  echo "scripts/deps.sh does not install these packages, which a minimal Debian 12 lacks:" >&2
  cat "$work/missing" >&2
  exit 1
fi
