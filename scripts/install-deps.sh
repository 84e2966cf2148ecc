#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need; does nothing when all are there.
# With the argument "fuzz" it adds what `make fuzz` needs.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc
      unixodbc unixodbc-dev tdsodbc
      sqlite3 libsqlite3-dev libxlsxwriter-dev
      libgtest-dev googletest libbenchmark-dev libsqliteodbc python3
      fonts-dejavu-core fonts-dejavu-extra fonts-symbola qt6-translations-l10n poppler-utils ccache
      qt6-qpa-plugins xvfb openbox xdotool xclip x11-utils libx11-dev libxdamage-dev libfontconfig-dev)
# "fuzz": also the compiler and runtime of the libFuzzer targets, and zlib to read a written workbook back.
if [ "${1:-}" = "fuzz" ]; then pkgs+=(clang-14 libclang-rt-14-dev zlib1g-dev); fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
