#!/usr/bin/env bash
# Makes the README's screenshots, docs/screenshots/*.png, from one headless run of the built
# game on a copy of the bundled data/ folder, at a fixed clock and with a scripted player:
#   screenshots.sh [BUILD [OUT]]   BUILD the build folder (build/), OUT where the PNG files go
#                                  (docs/screenshots/)
# The player registers, looks at a question of GENERAL.DAT and a picture of PICTURES.DAT, then
# clears all ten stages of a quiz made here whose right answer is always the first choice:
# its stage result, the slot machine, the ending and the ranking. Each screen is taken where it
# waits for a key. The same build always makes the same files.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(readlink -f "${1:-$source/build}")
out=${2:-$source/docs/screenshots}
[ -x "$build/dxv" ] || { echo "screenshots.sh: no game built in $build" >&2; exit 1; }
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
folder=$temp/play
shots=$temp/shots
cp -r "$source/data" "$folder"
mkdir "$shots"

# Ten stages of ten questions; the settings line keeps the choices in file order.
{
    printf '#R=1;S=0\r\n'
    for n in $(seq 1 20); do
        printf '*%d に 1 を足すと？\r\n%d\r\n%d\r\n%d\r\n' $n $((n + 1)) $((n + 2)) $((n - 1))
    done
    printf '*\r\n'
} | iconv -f UTF-8 -t SHIFT_JIS >"$folder/DATA/TENSTAGE.DAT"

# The keys that move the file list (sorted by name) from its first file to NAME and take it.
choose_file() {
    local name
    for name in $(cd "$folder/DATA" && LC_ALL=C ls -- *.DAT); do
        if [ "$name" = "$1" ]; then
            echo "key RETURN"
            return
        fi
        echo "key DOWN"
    done
    echo "screenshots.sh: no $1 in data/DATA" >&2
    exit 1
}
# Ten right answers.
answer_stage() {
    printf 'text 1\n%.0s' $(seq 10)
}
spin() {
    printf 'key SPACE\nwait 0.35\ntext 1\nwait 0.55\ntext 2\nwait 0.55\ntext 3\nwait 6\n'
}

{
    echo "snap $shots/title.png"
    echo "key RETURN"
    echo "# a new score file, the player TARO registered and selected"
    echo "text Y"
    printf 'key DOWN\nkey DOWN\nkey RETURN\nkey RETURN\ntext Y\ntext TARO\nkey RETURN\nkey ESC\n'
    printf 'key DOWN\nkey RETURN\nkey RETURN\n'
    echo "snap $shots/menu.png"
    echo "# a question of the general quiz, two seconds into its countdown; then quit"
    echo "key RETURN"
    echo "key RETURN"
    choose_file GENERAL.DAT
    echo "snap $shots/question.png 2"
    printf 'key ESC\ntext y\n'
    echo "# the first picture"
    echo "key RETURN"
    echo "key RETURN"
    choose_file PICTURES.DAT
    echo "snap $shots/picture.png 2"
    printf 'key ESC\ntext y\n'
    echo "# all ten stages of the quiz made here, its settings line taken"
    echo "key RETURN"
    echo "key RETURN"
    choose_file TENSTAGE.DAT
    echo "key RETURN"
    answer_stage
    echo "snap $shots/result.png 4.5"
    echo "wait 1.5"
    answer_stage
    echo "wait 6"
    echo "snap $shots/slot.png"
    spin
    for stage in 3 4 5 6 7 8 9; do
        answer_stage
        echo "wait 6"
        if [ $((stage % 2)) = 0 ]; then spin; fi
    done
    answer_stage
    echo "snap $shots/ending.png 8"
    echo "wait 8"
    echo "snap $shots/ranking.png"
} >"$temp/input"

# Nothing of the caller's environment (a mouse, the FM source) changes the pictures.
(cd "$folder" && env -i PATH=/usr/bin:/bin HOME="$temp" DXV_FRONTEND=headless \
    DXV_CLOCK=2026-04-01T10:00:00 DXV_INPUT="$temp/input" "$build/dxv")
mkdir -p "$out"
for name in title menu question picture result slot ranking ending; do
    [ -f "$shots/$name.png" ] || { echo "screenshots.sh: the run made no $name.png" >&2; exit 1; }
    cp "$shots/$name.png" "$out/"
done
