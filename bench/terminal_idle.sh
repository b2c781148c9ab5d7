#!/bin/sh
# What the terminal frontend costs while the program waits at a prompt: dxv runs in a tmux pane
# and, once the prompt is up, is watched for a while:
#   - CPU: its utime + stime from /proc/<pid>/stat, as a percentage of one core;
#   - bytes it wrote to the terminal, counted with tmux pipe-pane (a still screen writes none;
#     the text cursor's blinking is the terminal's own).
# Prompts: title (the title screen waits for a key) or lock (the lock utility's first line
# input, its text cursor shown).
#
# Usage: bench/terminal_idle.sh PATH/TO/dxv PATH/TO/dxv-font.rom [SECONDS] [title|lock]
#        (10 s and title by default)
set -eu

usage="usage: $0 PATH/TO/dxv PATH/TO/dxv-font.rom [SECONDS] [title|lock]"
dxv=${1:?$usage}
rom=${2:?$usage}
seconds=${3:-10}
prompt=${4:-title}
case $prompt in
title) args= text='何かキーを押して下さい' ;;
lock) args=-L text='元ファイル名は' ;;
*)
    echo "$usage" >&2
    exit 1
    ;;
esac
dxv=$(cd "$(dirname "$dxv")" && pwd)/$(basename "$dxv")
rom=$(cd "$(dirname "$rom")" && pwd)/$(basename "$rom")

work=$(mktemp -d)
tm() { tmux -S "$work/tmux-socket" -f /dev/null "$@"; }
cleanup() {
    tm kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

tm new-session -d -s bench -x 100 -y 30 -c "$work" \
    "env DXV_FRONTEND=tty DXV_FONT_ROM='$rom' '$dxv' $args; exec cat"

tries=0
until tm capture-pane -p -t bench | grep -q "$text"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
        echo "the $prompt prompt did not come up" >&2
        exit 1
    fi
    sleep 0.1
done
sleep 1

shell=$(tm display-message -p -t bench '#{pane_pid}')
pid=$(ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1)
[ -n "$pid" ] || { echo "dxv is not running" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

tm pipe-pane -O -t bench "cat > '$work/idle-output'"
start_ticks=$(ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(ticks)
end_ns=$(date +%s%N)
tm pipe-pane -t bench
sleep 0.2

hz=$(getconf CLK_TCK)
bytes=$(wc -c < "$work/idle-output" | tr -d ' ')
awk -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v ns="$((end_ns - start_ns))" -v p="$prompt" \
    'BEGIN { printf "terminal idle CPU at the %s prompt: %.2f%% of one core over %.1f s\n", p, 100 * t / hz / (ns / 1e9), ns / 1e9 }'
echo "bytes written to the terminal while idle: $bytes"

tm send-keys -t bench C-c
