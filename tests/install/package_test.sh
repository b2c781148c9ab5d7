#!/usr/bin/env bash
# Makes the Debian package from the build and checks what it holds and needs; then unpacks it
# and starts the game from it headless through dxv-play, as its menu entry does.
set -euo pipefail
build=$(readlink -f "$1")
inputs=$(readlink -f "$(dirname "$0")")
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$temp/out" >/dev/null
debs=("$temp"/out/*.deb)
deb=${debs[0]}
[ -f "$deb" ] || fail "no package was made"

dpkg-deb -c "$deb" | awk '{ print $6, $7, $8 }' >"$temp/contents"
for entry in "./usr/bin/dxv -> ../lib/dxv/dxv" ./usr/bin/dxv-play ./usr/bin/dxv-makemag \
    ./usr/lib/dxv/dxv ./usr/lib/dxv/dxv-font.rom ./usr/lib/dxv/dxv-font-notices.txt \
    ./usr/lib/dxv/magview ./usr/lib/dxv/BGM ./usr/lib/dxv/STOP ./usr/lib/dxv/LEVEL3 \
    ./usr/share/dxv/QUIZ.INI ./usr/share/dxv/SLOT.GRA ./usr/share/dxv/MUSIC/BGM.MML \
    ./usr/share/applications/dxv.desktop ./usr/share/icons/hicolor/48x48/apps/dxv.png \
    ./usr/share/man/man6/dxv.6 ./usr/share/man/man6/dxv-play.6 ./usr/share/doc/dxv/LICENSE \
    ./usr/share/man/ja/man1/dxv-check.1 ./usr/share/man/ja/man6/dxv-play.6 \
    ./usr/share/locale/ja/LC_MESSAGES/dxv.mo; do
    grep -qxF "$entry" <(sed 's/ *$//' "$temp/contents") || fail "the package lacks $entry"
done

depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libsdl2 libpng16 libimagequant0 libpixman-1-0; do
    grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done
if grep -q xfonts <<<"$depends"; then
    fail "the fonts are needed only to build: $depends"
fi
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in games"
[ "$(dpkg-deb -f "$deb" Recommends)" = gettext-base ] || fail "the package does not recommend gettext-base"

dpkg-deb -x "$deb" "$temp/root"
grep -qx "Exec=dxv-play" "$temp/root/usr/share/applications/dxv.desktop" ||
    fail "the menu entry does not run dxv-play"
env -i PATH=/usr/bin:/bin HOME="$temp/home" DXV_FRONTEND=headless \
    DXV_INPUT="$inputs/first_start.input" DXV_SCREEN="$temp/screen.txt" \
    "$temp/root/usr/bin/dxv-play"
grep -q TARO "$temp/home/.local/share/dxv/QUIZ.SCR" || fail "the unpacked game did not play"
echo "package $(basename "$deb"): contents, dependencies and a start checked"
