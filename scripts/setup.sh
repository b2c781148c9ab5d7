#!/usr/bin/env bash
# Installs what DXV needs on Debian 12, as root or through sudo:
#   setup.sh play   what building and playing need (compiler, CMake, SDL2, FreeType, the fonts,
#                   libimagequant and pixman for the picture converter, libspeechd for speech);
#   setup.sh web    what playing needs and the browser build's tools (emscripten, node.js, npm);
#   setup.sh test   all of that and the test tools (GoogleTest, Google Benchmark, Xvfb, xdotool,
#                   tmux, a D-Bus daemon, fcitx5 with mozc, speech-dispatcher, Chromium, clang
#                   for the fuzzers and sanitizers, and what cpack's Debian package needs) — the
#                   default.
# With --list first, prints the packages of that set instead, one a line.
set -euo pipefail

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi
mode=${1:-test}

play_packages=(
    build-essential cmake pkg-config libfreetype-dev libpng-dev libarchive-dev
    xfonts-jisx0213 xfonts-shinonome xfonts-efont-unicode xfonts-unifont
    libsdl2-dev libimagequant-dev libpixman-1-dev libspeechd-dev
)
web_packages=(
    emscripten nodejs npm python3
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth tmux x11-apps xdotool dbus-daemon fcitx5 fcitx5-mozc
    clang libclang-rt-14-dev strace speech-dispatcher file dpkg-dev
    chromium python3-websocket
)
case $mode in
play) packages=("${play_packages[@]}") ;;
web) packages=("${play_packages[@]}" "${web_packages[@]}") ;;
test) packages=("${play_packages[@]}" "${web_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: $0 [--list] [play|web|test]" >&2
    exit 2
    ;;
esac
if $list; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

missing=()
for package in "${packages[@]}"; do
    # A node.js packaged elsewhere carries its own npm and conflicts with Debian's.
    if [ "$package" = npm ] && command -v npm >/dev/null; then
        continue
    fi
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
