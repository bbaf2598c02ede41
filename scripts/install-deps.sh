#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the sample installation need,
# skipping those already present. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config python3
    clang-14 libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-webengine-dev qt6-webchannel-dev
    libxml2-dev libcurl4-openssl-dev libespeak-ng-dev libasound2-dev libfontconfig-dev libfreetype-dev
    libsqlite3-dev
    python3-fonttools python3-pil fonts-dejavu-core fonts-wqy-microhei
    wordnet-base festlex-cmu
    libatspi2.0-dev libxcb1-dev libxcb-xkb-dev libxcb-res0-dev at-spi2-core dbus xvfb xauth xdotool
    libsmbclient-dev libavahi-client-dev
    qt6-translations-l10n adwaita-icon-theme libqt6svg6 xdg-utils
)
# The SMB server that the network view's test starts on the loopback: on CI only, which runs in a
# container where no init system starts the package's services.
[ "${CI:-}" = true ] && packages+=(samba)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
