#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the program need; does nothing when all are there.
# With the argument "fuzz" it adds what `make fuzz` needs.
set -euo pipefail
pkgs=(build-essential cmake pkg-config
      qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc
      unixodbc unixodbc-dev tdsodbc
      sqlite3 libsqlite3-dev libxlsxwriter-dev zlib1g-dev
      libgtest-dev googletest libbenchmark-dev libsqliteodbc python3
      fonts-dejavu-core fonts-dejavu-extra fonts-symbola qt6-translations-l10n poppler-utils ccache
      qt6-qpa-plugins xvfb openbox xdotool xclip x11-utils libx11-dev libxcb1-dev libxdamage-dev libfontconfig-dev)
# "fuzz": also the compiler and runtime of the libFuzzer targets.
if [ "${1:-}" = "fuzz" ]; then pkgs+=(clang-14 libclang-rt-14-dev); fi
# The workstations' locales the tests run the program under (the users' es_AR.UTF-8, two more writings,
# and two with the Arabic decimal sign).
locales=(es_AR.UTF-8 de_DE.UTF-8 en_US.UTF-8 ar_EG.UTF-8 fa_IR.UTF-8)
pkgs+=(locales)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Each locale generated once: localedef writes it into the system's locale archive.
have=$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
for l in "${locales[@]}"; do
  n=$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8/utf8/')
  echo "$have" | grep -qx "$n" && continue
  echo "Generating locale $l"
  $sudo localedef -i "${l%%.*}" -c -f UTF-8 -A /usr/share/locale/locale.alias "$l"
done
