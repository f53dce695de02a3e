#!/usr/bin/env bash
# Installs the Debian 12 packages NAVELLO needs to build, run and test, where missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libfontconfig-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-ipafont-mincho fonts-ipafont-gothic fonts-liberation
    qt6-translations-l10n
    xdg-utils xvfb xauth python3 desktop-file-utils man-db groff-base git
    poppler-utils gdal-bin lintian dpkg-dev protobuf-compiler chromium zlib1g-dev
    python3-jsonschema
    clang libclang-rt-14-dev
    devscripts binutils shared-mime-info gtk-update-icon-cache systemd
    gmt gmt-gshhg-high ghostscript
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
