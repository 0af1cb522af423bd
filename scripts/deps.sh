#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, their checks (formatting, the Debian package)
# and the application need, when missing, and those named as arguments (the benchmarks' own tools).
# "--list" prints the list, one a line, and installs nothing (scripts/check-deps.sh reads it).
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-svg-dev qt6-pdf-dev libgl-dev
  libsqlite3-dev libssl-dev nlohmann-json3-dev libxlsxwriter-dev libzip-dev libicu-dev
  qt6-translations-l10n fonts-hosny-amiri libgtest-dev libgmock-dev libbenchmark-dev poppler-utils qpdf
  clang-format-14 dpkg-dev file desktop-file-utils lintian)
if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
packages+=("$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  # Through sudo's own environment: sudo drops the caller's variables, and debconf would prompt.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
