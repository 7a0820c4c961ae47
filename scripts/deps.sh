#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need. Quiet and quick when
# everything is already there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache clang libclang-rt-14-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-declarative-dev qt6-multimedia-dev libgl-dev
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-server firebird3.0-utils
  libzint-dev libxlsxwriter-dev libzip-dev libsqlite3-dev libssl-dev
  qt6-translations-l10n fonts-wqy-zenhei poppler-utils xvfb xauth libxcb1-dev libxtst6
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
# The Debian server package starts nothing here: the test command runs its own instance.
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
