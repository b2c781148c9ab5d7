#!/usr/bin/env bash
# Installs what DXV needs on Debian 12, as root or through sudo:
#   setup.sh play   what building and playing need (compiler, CMake, SDL2, FreeType, the fonts,
#                   libimagequant and pixman for the picture converter, libarchive for quiz
#                   packs, libspeechd for speech, gettext for the tools' Japanese messages);
#   setup.sh web    what playing needs and the browser build's tools (emscripten, node.js, npm);
#   setup.sh test   all of that and the test tools (GoogleTest, Google Benchmark, Xvfb, xdotool,
#                   tmux, a D-Bus daemon, fcitx5 with mozc, speech-dispatcher, Chromium, clang
#                   for the fuzzers and sanitizers, what cpack's Debian package needs, and the
#                   ja_JP.UTF-8 locale) — the default.
# With --list first, prints the packages of that set instead, one a line.
set -euo pipefail

list=false
if [ "${1:-}" = --list ]; then
    list=true
    shift
fi
mode=${1:-test}

play_packages=(
    build-essential cmake pkg-config gettext libfreetype-dev libpng-dev libarchive-dev
    xfonts-jisx0213 xfonts-shinonome xfonts-efont-unicode xfonts-unifont
    libsdl2-dev libimagequant-dev libpixman-1-dev libspeechd-dev
)
web_packages=(
    emscripten nodejs npm python3
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth tmux x11-apps xdotool dbus-daemon fcitx5 fcitx5-mozc
    clang libclang-rt-14-dev strace speech-dispatcher file dpkg-dev locales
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

if [ "$(id -u)" -eq 0 ]; then
    sudo=()
else
    sudo=(sudo)
fi

# The tests read the tools' messages in Japanese too: the locale they need, made once.
ensure_japanese_locale() {
    [ "$mode" = test ] || return 0
    locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' && return 0
    echo "Generating the ja_JP.UTF-8 locale"
    "${sudo[@]}" sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -qx 'ja_JP.UTF-8 UTF-8' /etc/locale.gen ||
        echo 'ja_JP.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo[@]}" locale-gen >/dev/null
}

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
    ensure_japanese_locale
    exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_japanese_locale
