#!/usr/bin/env bash
# The CPU dxv takes while a timed question waits for its answer, in a window (on a virtual X
# server) and in a terminal (in a tmux pane): the shipped settings and sample questions, a
# player, a script that goes from the title to the first question and then waits; user and
# system time over 8 s of the countdown, as a percentage of one core.
# Usage: bench/game_idle_cpu.sh [BUILD_FOLDER]   (build/ by default)
BUILD=${1:-build}
source "$(dirname "$0")/window_bench_common.sh"
make_game_folder
# The title, the player, menu entry 1, the data folder and the file; then the question waits
# (the snap is written once it does).
printf 'key RETURN\nkey DOWN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\nsnap %s\nwait 120\nkey ESC\n' \
    "$temp/question.txt" >"$temp/input"

ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
measure() {
    local pid=$1 what=$2 seconds=8 first last
    first=$(ticks "$pid")
    sleep "$seconds"
    last=$(ticks "$pid")
    awk -v t="$((last - first))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v w="$what" \
        'BEGIN { printf "%s: a timed question waiting costs %.2f%% of one core over %d s\n", w, 100 * t / hz / s, s }'
}

DXV_INPUT=$temp/input start_dxv
wait_for_file "$temp/question.txt"
sleep 1
measure "$dxv_pid" window
kill "$dxv_pid" 2>/dev/null && wait "$dxv_pid" 2>/dev/null
dxv_pid=

tm() { tmux -S "$temp/tmux-socket" -f /dev/null "$@"; }
tm new-session -d -s bench -x 100 -y 30 -c "$temp/game" \
    "env DXV_FRONTEND=tty DXV_INPUT='$temp/input' DXV_FONT_ROM='$rom' '$(cd "$(dirname "$dxv")" && pwd)/dxv'; exec cat"
rm -f "$temp/question.txt"
wait_for_file "$temp/question.txt"
sleep 1
shell=$(tm display-message -p -t bench '#{pane_pid}')
pid=$(ps -o pid= --ppid "$shell" | tr -d ' ' | head -n 1)
measure "$pid" terminal
tm kill-server 2>/dev/null || true
