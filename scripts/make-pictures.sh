#!/usr/bin/env bash
# Draws the bundled picture quiz's pictures and turns them into the MAG files in data/DATA/,
# next to the question screen's ten colours so the screen stays readable while they show.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target dxv-makemag >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 tools/pictures/draw_pictures.py "$work"
for png in "$work"/*.png; do
    name=$(basename "$png" .png)
    build/dxv-makemag --own-palette --keep screen --user "DXV" --comment "$name" \
        "$png" "data/DATA/$name.MAG"
done
