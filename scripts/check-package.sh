#!/usr/bin/env bash
# Makes the Debian package from a build folder (the argument), unpacks it into a scratch root as
# dpkg would install it, checks what it declares (its libraries, its menu entry in French and in
# Arabic) and runs the installed self-test of the unpacked program. Its report must say "ok": true.
set -euo pipefail
build="$(cd "$1" && pwd)"
rm -f "$build"/darsova_*_amd64.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/darsova_*_amd64.deb)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"

fail() {
  echo "package $(basename "$deb"): $*" >&2
  exit 1
}
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libqt6widgets6 libqt6pdfwidgets6 libsqlite3-0 libxlsxwriter libzip qt6-translations-l10n; do
  grep -q "$lib" <<<"$depends" || fail "does not depend on $lib (Depends: $depends)"
done
entry="$scratch/usr/share/applications/darsova.desktop"
[ -f "$entry" ] || fail "has no desktop entry"
desktop-file-validate "$entry" || fail "desktop entry is not valid"
grep -q '^Name\[ar\]=' "$entry" || fail "desktop entry has no Arabic name"
[ -f "$scratch/usr/share/icons/hicolor/256x256/apps/darsova.png" ] || fail "has no icon"
for f in i18n/fr.json i18n/ar.json resources/fonts/Amiri-Regular.ttf resources/icons/app.png; do
  [ -f "$scratch/usr/lib/darsova/darsova/$f" ] || fail "has no $f in its resource folder"
done

report="$scratch/selftest-report.json"
if ! QT_QPA_PLATFORM=offscreen "$scratch/usr/bin/darsova" --autotest "$report" >/dev/null 2>&1 ||
  ! grep -q '^  "ok": true,$' "$report"; then
  echo "self-test of the unpacked package failed:" >&2
  cat "$report" >&2 2>/dev/null || echo "(no report)" >&2
  exit 1
fi
