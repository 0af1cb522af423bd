#!/usr/bin/env bash
# Fails when clang-format (version 14, with the repository's .clang-format) would change a tracked
# C++ file, and names the files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files -z -- '*.cpp' '*.h'; }
else
  list() { find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
# One clang-format per batch of files; every file it would change is named in its diagnostics.
report="$(list | xargs -0 -r -n 64 -P "$(nproc)" clang-format-14 --style=file --dry-run 2>&1 || true)"
unformatted="$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: .*-Wclang-format-violations.*/\1/p' | sort -u)"
if [ -n "$unformatted" ]; then
  echo "clang-format-14 would change these files (run clang-format-14 -i on them):" >&2
  printf '  %s\n' $unformatted >&2
  exit 1
fi
if printf '%s\n' "$report" | grep -q .; then
  printf '%s\n' "$report" >&2
  exit 1
fi
