#!/usr/bin/env bash
# Installs what DXV needs to build, test and play on Debian 12, as root or through sudo.
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev
    xfonts-jisx0213 xfonts-shinonome xfonts-efont-unicode
    libsdl2-dev xvfb xauth tmux
    x11-apps xdotool dbus-daemon fcitx5 fcitx5-mozc
    clang libclang-rt-14-dev strace
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
