#!/usr/bin/env bash
# Made the LHA pack beside this script once, with Debian's LHA archiver (jlha-utils), as quiz
# packs were passed around: Shift-JIS names in a folder of the pack's own. The tests read the
# committed file; run this only to make it again (it needs jlha and a Java runtime).
#   YAMA.LZH   山のクイズ/山.DAT (one picture question), 山のクイズ/FUJI.MAG, 山のクイズ/説明.TXT
set -euo pipefail
here=$(readlink -f "$(dirname "$0")")
data=$here/../../data/DATA
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir 山のクイズ
head -c 84 "$data/PICTURES.DAT" >山のクイズ/山.DAT # the first question
printf '*\r\n' >>山のクイズ/山.DAT
cp "$data/FUJI.MAG" 山のクイズ/FUJI.MAG
printf 'このパックは山のクイズです\r\n' | iconv -f UTF-8 -t CP932 >山のクイズ/説明.TXT
rm -f "$here/YAMA.LZH"
LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    JAVA_TOOL_OPTIONS="-Dlha.encoding=MS932 -Dsun.jnu.encoding=UTF-8 -Dfile.encoding=UTF-8" \
    jlha a "$here/YAMA.LZH" 山のクイズ/山.DAT 山のクイズ/FUJI.MAG 山のクイズ/説明.TXT
