#!/usr/bin/env bash
# Makes the Debian package from a build folder (the argument), unpacks it into a scratch root as
# dpkg would install it, checks what it declares (its libraries and fonts, its menu entry in French
# and in Arabic, its installed size), has lintian check it as Debian would (any error fails) and
# runs the installed self-test of the unpacked program, which finds the documents' fonts where
# Debian's own package puts them. Its report must say "ok": true.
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
for lib in libqt6widgets6 libqt6pdfwidgets6 libsqlite3-0 libxlsxwriter libzip qt6-translations-l10n \
  fonts-hosny-amiri; do
  grep -q "$lib" <<<"$depends" || fail "does not depend on $lib (Depends: $depends)"
done
entry="$scratch/usr/share/applications/darsova.desktop"
[ -f "$entry" ] || fail "has no desktop entry"
desktop-file-validate "$entry" || fail "desktop entry is not valid"
grep -q '^Name\[ar\]=' "$entry" || fail "desktop entry has no Arabic name"
[ -f "$scratch/usr/share/icons/hicolor/256x256/apps/darsova.png" ] || fail "has no icon"
for f in i18n/fr.json i18n/ar.json resources/icons/app.png; do
  [ -f "$scratch/usr/lib/darsova/darsova/$f" ] || fail "has no $f in its resource folder"
done
[ -z "$(find "$scratch" -name '*.ttf')" ] || fail "carries font files of its own: $(find "$scratch" -name '*.ttf')"
# Installed-Size (in KiB) is what dpkg will report and apt will check for room: within 5 % of
# what the files take once unpacked.
declared="$(dpkg-deb -f "$deb" Installed-Size)"
actual="$(du -sk --apparent-size "$scratch" | cut -f1)"
[ $((declared * 100)) -ge $((actual * 95)) ] && [ $((declared * 100)) -le $((actual * 105)) ] ||
  fail "declares Installed-Size: $declared KiB where its files take $actual KiB"
# lintian keeps a cache file in the temporary folder that it does not always remove: the scratch one.
mkdir -p "$scratch/lintian"
TMPDIR="$scratch/lintian" lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors (above)"

report="$scratch/selftest-report.json"
# The self-test keeps its throw-away data folder in the temporary folder: here, the scratch root's.
mkdir -p "$scratch/tmp"
if ! TMPDIR="$scratch/tmp" QT_QPA_PLATFORM=offscreen "$scratch/usr/bin/darsova" --autotest "$report" >/dev/null 2>&1 ||
  ! grep -q '^  "ok": true,$' "$report"; then
  echo "self-test of the unpacked package failed:" >&2
  cat "$report" >&2 2>/dev/null || echo "(no report)" >&2
  exit 1
fi
