#!/usr/bin/env bash
# Builds DXV and plays it as the installed game does: in the player's own folder
# ($XDG_DATA_HOME/dxv, else ~/.local/share/dxv), which the bundled data/ files it lacks are
# copied into. Playing never writes into the source tree.
set -euo pipefail
arguments=("$@")
if [ "${1:-}" = --import ] && [ $# -ge 2 ]; then
    arguments[1]=$(readlink -f "$2") # the pack is named from where the player stands
fi
cd "$(dirname "$0")/.."
bash scripts/build.sh play
DXV_PLAY_PROGRAM="$PWD/build/dxv" DXV_PLAY_DATA="$PWD/data" exec sh packaging/dxv-play "${arguments[@]}"
