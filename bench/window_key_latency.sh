#!/usr/bin/env bash
# From a key reaching the window to the window presenting the changed picture: 20 characters
# typed (xdotool, 0.3 s apart) at the lock utility's first line input, which echoes each one.
# The times come from the window's own trace (DXV_TRACE_FRAMES) on the monotonic clock.
# Usage: bench/window_key_latency.sh [BUILD_FOLDER]   (build/ by default)
BUILD=${1:-build}
source "$(dirname "$0")/window_bench_common.sh"

# The script snaps when the lock utility first reads a key, at its file name prompt, and then
# lets a minute pass for the typing.
printf 'snap %s/ready.txt\nwait 60\n' "$temp" >"$temp/input"
DXV_INPUT=$temp/input start_dxv -L
wait_for_file "$temp/ready.txt"
sleep 0.5
: >"$temp/trace"
xdotool type --delay 300 abcdefghijklmnopqrst
sleep 0.5

# For each key, the first frame presented after it, in milliseconds.
awk '$1 == "input" && !waiting { key = $2; waiting = 1 }
     $1 == "frame" && waiting { printf "%.3f\n", ($2 - key) / 1000; waiting = 0 }' \
    "$temp/trace" | sort -n >"$temp/latency"
count=$(wc -l <"$temp/latency")
if [ "$count" -eq 0 ]; then
    echo "no key was answered" >&2
    exit 1
fi
median=$(sed -n "$(((count + 1) / 2))p" "$temp/latency")
worst=$(tail -1 "$temp/latency")
echo "key to frame over $count keys: median $median ms, worst $worst ms (a frame at 60 Hz: 16.67 ms)"
