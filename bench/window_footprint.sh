#!/usr/bin/env bash
# What the window costs as it waits at the main menu and at a question: resident memory, the
# threads the process runs and the CPU it takes over 10 s (a percentage of one core, from each
# thread's schedstat); and how long the window takes from the start of the program to its
# first frame (the title screen shown), the median of ten starts.
# Usage: [BENCH_AUDIODRIVER=NAME] bench/window_footprint.sh [BUILD_FOLDER]   (build/ by default)
#        SDL's dummy audio driver unless BENCH_AUDIODRIVER names another (empty: SDL's choice).
BUILD=${1:-build}
source "$(dirname "$0")/window_bench_common.sh"
make_game_folder

nanoseconds() { cat /proc/"$dxv_pid"/task/*/schedstat | awk '{s += $1} END {printf "%.0f", s}'; }
stop_dxv() {
    kill "$dxv_pid" 2>/dev/null && wait "$dxv_pid" 2>/dev/null
    dxv_pid=
}

# At each prompt: the script snaps once the program reads input there, then waits.
#   menu     — past the title, the main menu waits;
#   question — the player, menu entry 1, the data folder and the file: the first question
#              waits.
measure() {
    local prompt=$1 keys=$2 seconds=10 first last rss threads
    rm -f "$temp/ready.txt"
    printf '%bsnap %s\nwait 120\n' "$keys" "$temp/ready.txt" >"$temp/input"
    DXV_INPUT=$temp/input start_dxv
    wait_for_file "$temp/ready.txt"
    sleep 1
    first=$(nanoseconds)
    sleep "$seconds"
    last=$(nanoseconds)
    rss=$(awk '$1 == "VmRSS:" {print $2}' "/proc/$dxv_pid/status")
    threads=$(ls /proc/"$dxv_pid"/task | wc -l)
    stop_dxv
    awk -v ns="$((last - first))" -v s="$seconds" -v p="$prompt" -v r="$rss" -v n="$threads" \
        -v d="$(awk '$1 == "renderer" {print $2; exit}' "$temp/trace")" 'BEGIN {
            printf "at the %s: %.1f MB resident, %d threads, %.3f%% of one core over %d s; drawn by %s\n",
                p, r / 1024, n, ns / 1e7 / s, s, d
        }'
}
measure menu 'key RETURN\n'
measure question 'key RETURN\nkey DOWN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\nkey RETURN\n'

# From the start to the first frame: the title screen waits for a key meanwhile.
printf 'wait 60\n' >"$temp/input"
for _ in $(seq 10); do
    : >"$temp/trace"
    DXV_INPUT=$temp/input start_dxv
    for _ in $(seq 5000); do
        grep -q '^frame' "$temp/trace" && break
        sleep 0.002
    done
    frame=$(awk '$1 == "frame" {print $2; exit}' "$temp/trace")
    stop_dxv
    [ -n "$frame" ] || { echo "the window showed nothing" >&2; cat "$temp/stderr" >&2; exit 1; }
    echo $(((frame - $(cat "$temp/started")) / 100))
done | sort -n >"$temp/starts"
awk '{ t[NR] = $1 / 10 } END {
    printf "start to the first frame over %d starts: median %.1f ms, slowest %.1f ms\n",
        NR, t[int((NR + 1) / 2)], t[NR]
}' "$temp/starts"
