#!/usr/bin/env bash
# Builds DXV for a web browser: a static site in build-web/site/ (the page, the program's
# .js/.wasm, and its data: the bundled game folder and the font ROM).
#   build-web.sh           installs what it needs (the set-up's web set) and builds the site;
#   build-web.sh --serve   then serves it on 127.0.0.1, at the address it prints, until stopped.
# The browser build takes its font ROM and CP932 table from a native build: DXV_NATIVE_BUILD
# names one (the test command passes build/), else build-web/native is made for it.
# build-web/em/ holds the emscripten build, with the node program the scenario table runs.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=false
case ${1:-} in
--serve) serve=true ;;
"") ;;
*)
    echo "usage: $0 [--serve]" >&2
    exit 2
    ;;
esac
jobs=$(nproc)

bash scripts/setup.sh web
native=${DXV_NATIVE_BUILD:-build-web/native}
if [ ! -f "$native/CMakeCache.txt" ]; then
    cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=Release -DDXV_TESTS=OFF -DDXV_WITH_SDL=OFF \
        -DDXV_WITH_TTY=OFF >/dev/null
fi
cmake --build "$native" --parallel "$jobs" --target dxv_font_rom dxv_sjis
native=$(cd "$native" && pwd)

# Debian's emscripten runs its JavaScript tools on node with Debian's node modules; a node.js
# from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
emcmake cmake -S . -B build-web/em -DCMAKE_BUILD_TYPE=Release \
    -DDXV_FONT_ROM="$native/dxv-font.rom" -DDXV_CP932_TABLE="$native/cp932_table.cpp" >/dev/null
cmake --build build-web/em --parallel "$jobs"

site=build-web/site
rm -rf "$site"
mkdir -p "$site"
cp build-web/em/dxv.js build-web/em/dxv.wasm build-web/em/dxv.data "$site/"
bash web/build-page.sh "$site" build-web/npm
echo "The site is in $site/"

if $serve; then
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    echo "Serving DXV at http://127.0.0.1:$port/ (Ctrl+C stops)"
    exec python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
fi
