#!/usr/bin/env bash
# interleave.sh's shares (DARSOVA_BENCH_PART=K/N) cover every benchmark once and never part a
# document from its floor, which the report reads from the same folder: INTERLEAVE.
set -euo pipefail
interleave="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A stand-in program: it lists its benchmarks and writes an empty result for each run.
cat > "$work/program" <<'P'
#!/usr/bin/env bash
for a in "$@"; do
  [ "$a" = --benchmark_list_tests ] && { printf '%s\n' a b b_floor c c_floor d e e_floor f; exit 0; }
done
echo '{}'
P
chmod +x "$work/program"
all="a b b_floor c c_floor d e e_floor f"
for parts in 1 2 3 4 5 9; do
  seen=""
  for part in $(seq "$parts"); do
    DARSOVA_BENCH_PART="$part/$parts" "$interleave" "$work/program" /x1 /x5 "$work/out" 1 > /dev/null
    share="$(find "$work/out/x1" -name '*-1.json' -printf '%f\n' | sed 's/-1\.json$//' | sort | tr '\n' ' ')"
    for name in $share; do
      case "$name" in
        *_floor) [[ " $share " == *" ${name%_floor} "* ]] ||
          { echo "share $part/$parts holds $name without its document" >&2; exit 1; } ;;
      esac
    done
    seen+="$share"
  done
  got="$(tr ' ' '\n' <<<"$seen" | sed '/^$/d' | sort | tr '\n' ' ')"
  want="$(tr ' ' '\n' <<<"$all" | sort | tr '\n' ' ')"
  [ "$got" = "$want" ] || { echo "$parts shares ran [$got], not each of [$want] once" >&2; exit 1; }
done
echo "every share keeps its documents beside their floors"
