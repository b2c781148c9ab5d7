#!/usr/bin/env bash
# Installs the build into a temporary prefix, moves the tree elsewhere, and plays it twice
# through dxv-play headless: the first start copies the bundled data into the player's
# folder and registers a player, the second keeps that player and every file changed since.
# No installed file may name the build or source tree.
set -euo pipefail
build=$(readlink -f "$1")
source=$(readlink -f "$(dirname "$0")/../..")
inputs=$(readlink -f "$(dirname "$0")")
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$temp/first" >/dev/null
mv "$temp/first" "$temp/moved"
prefix=$temp/moved

for file in bin/dxv bin/dxv-play bin/dxv-makemag lib/dxv/dxv lib/dxv/dxv-import lib/dxv/dxv-font.rom \
    lib/dxv/dxv-font-notices.txt lib/dxv/magview lib/dxv/BGM lib/dxv/STOP share/dxv/QUIZ.INI \
    share/dxv/MUSIC/BGM.MML share/applications/dxv.desktop share/man/man6/dxv.6 \
    share/icons/hicolor/48x48/apps/dxv.png share/doc/dxv/LICENSE; do
    [ -e "$prefix/$file" ] || fail "$file is not installed"
done
[ "$(readlink "$prefix/bin/dxv")" = ../lib/dxv/dxv ] || fail "bin/dxv is no relative link"
if grep -rlaF -e "$build" -e "$source" "$prefix"; then
    fail "the files above name the build or source tree"
fi

# The Japanese man pages and messages are installed, and the installed tools, the importer
# beside the game and dxv-play find the messages from wherever the tree was moved.
for page in man1/dxv-check.1 man1/dxv-csv.1 man1/dxv-makemag.1 man6/dxv.6 man6/dxv-play.6; do
    grep -q '^\.SH 名前' "$prefix/share/man/ja/$page" || fail "share/man/ja/$page is not Japanese"
done
[ -f "$prefix/share/locale/ja/LC_MESSAGES/dxv.mo" ] || fail "the Japanese messages are not installed"
said() { # said LANG PROGRAM ARGUMENT...: what the installed program writes, in that locale
    local lang=$1 program=$2
    shift 2
    env -i PATH=/usr/bin:/bin LANG="$lang" "$prefix/$program" "$@" 2>&1 || true
}
for expected in "C.UTF-8|bin/dxv-check|dxv-check: unknown option --bogus" \
    "ja_JP.UTF-8|bin/dxv-check|dxv-check: --bogus というオプションはありません" \
    "ja_JP.UTF-8|bin/dxv-play|使い方: dxv-play [-L | -U]" \
    "ja_JP.UTF-8|lib/dxv/dxv-import|使い方: dxv-import"; do
    IFS='|' read -r lang program text <<<"$expected"
    said "$lang" "$program" --bogus | grep -qF "$text" ||
        fail "$program under $lang does not say \"$text\": $(said "$lang" "$program" --bogus)"
done
# Where the gettext command is missing (a minimal system), dxv-play speaks English.
mkdir "$temp/bare"
for command in sh dirname readlink; do ln -s "$(command -v "$command")" "$temp/bare/"; done
bare=$(env -i PATH="$temp/bare" LANG=ja_JP.UTF-8 "$prefix/bin/dxv-play" --bogus 2>&1 || true)
grep -qF "usage: dxv-play" <<<"$bare" || fail "dxv-play without gettext does not speak English: $bare"

play() { # play INPUT SCREEN [DXV-PLAY ARGUMENT...]
    local input=$1 screen=$2
    shift 2
    env -i PATH=/usr/bin:/bin HOME="$temp/home" DXV_FRONTEND=headless \
        DXV_INPUT="$inputs/$input" DXV_SCREEN="$temp/$screen" "${settings[@]}" \
        "$prefix/bin/dxv-play" "$@"
}
settings=()

cd "$temp"
play first_start.input first.txt
folder=$temp/home/.local/share/dxv
[ -f "$folder/QUIZ.SCR" ] || fail "the first start left no score file in $folder"
for file in QUIZ.INI SLOT.GRA DATA/SAMPLE.DAT MUSIC/BGM.MML; do
    cmp -s "$source/data/$file" "$folder/$file" || fail "$file was not copied as bundled"
done
grep -q TARO "$folder/QUIZ.SCR" || fail "the first start did not keep TARO"

# The player's own changes stay; a bundled file the player removed comes back.
scores=$(sha256sum <"$folder/QUIZ.SCR")
printf 'T120 C\n' >"$folder/MUSIC/BGM.MML"
rm "$folder/DATA/SAMPLE.DAT"
play second_start.input second.txt
[ "$(sha256sum <"$folder/QUIZ.SCR")" = "$scores" ] || fail "the second start changed QUIZ.SCR"
[ "$(cat "$folder/MUSIC/BGM.MML")" = "T120 C" ] || fail "the player's own piece was replaced"
cmp -s "$source/data/DATA/SAMPLE.DAT" "$folder/DATA/SAMPLE.DAT" ||
    fail "a removed bundled file was not copied again"
grep -q TARO "$folder/players.txt" || fail "the second start does not list TARO"
[ ! -e "$prefix/share/dxv/QUIZ.SCR" ] || fail "playing wrote into the installed data"

# A quiz pack brought in with one command is played from its new data folder.
play import_start.input import.txt --import "$source/tests/packs/YAMA.LZH" >"$temp/import.log"
[ -f "$folder/YAMA/山.DAT" ] || fail "the pack's question file was not imported: $(cat "$temp/import.log")"
grep -q "この山の名前は" "$folder/import-question.txt" || fail "the pack's question was not played"

# With the FM source and BGM on the game runs the music commands installed beside it, and
# nothing of the run is left running when it ends.
perl -0pi -e 's/= 0\r\n\z/= 1\r\n/' "$folder/QUIZ.INI"
setsid -w bash -c 'echo $$ >"$0/session"; exec "$@"' "$temp" \
    env -i PATH=/usr/bin:/bin HOME="$temp/home" DXV_FRONTEND=headless DXV_FM=1 \
    DXV_INPUT="$inputs/music_start.input" DXV_LOG="$temp/music.log" "$prefix/bin/dxv-play"
grep -qx "run BGM" "$temp/music.log" || fail "the music did not start: $(cat "$temp/music.log")"
if pgrep -s "$(cat "$temp/session")" >/dev/null; then
    fail "the run left processes behind"
fi

# XDG_DATA_HOME names the folder that holds the player's dxv folder.
settings=(XDG_DATA_HOME="$temp/xdg")
play first_start.input xdg.txt
[ -f "$temp/xdg/dxv/QUIZ.SCR" ] || fail "XDG_DATA_HOME was not used"
echo "installed, moved and played twice"
