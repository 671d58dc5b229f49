#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Kestrix needs.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl1-mesa-dev
    libgtest-dev libgmock-dev
    libsodium-dev liblcms2-dev libjpeg-dev libtiff-dev libpng-dev
    fonts-dejavu-core desktop-file-utils time
    xvfb xauth openbox x11-utils xdotool
    php-cli php-curl php-mbstring php-mysql
    mariadb-server gnupg socat openssl curl python3
    apache2 libapache2-mod-php8.2 php8.2-opcache
    chromium
    exiv2 libimage-exiftool-perl imagemagick libvips-tools dosfstools mtools
    libxml2-utils openssl
    clang libclang-rt-14-dev clang-format-14
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

# Node.js and npm drive the browser tests; a machine that already has them (from any source) keeps its own.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
