#!/usr/bin/env bash
# The CPU dxv takes in a window while the program waits at a prompt: user and system time over
# 10 s, as a percentage of one core (the old program busy-waited; this one must not), with the
# number of threads the process runs.
#   title — the title screen waits for a key;
#   lock  — the lock utility's first line input, its text cursor blinking.
# Usage: [DXV_SCALE=N] bench/window_idle_cpu.sh [BUILD_FOLDER] [title|lock]
#        (scale 1, build/ and title by default)
BUILD=${1:-build}
prompt=${2:-title}
source "$(dirname "$0")/window_bench_common.sh"

# The script snaps once the program first reads input at the prompt, then lets a minute pass.
printf 'snap %s/ready.txt\nwait 60\n' "$temp" >"$temp/input"
case $prompt in
title) DXV_INPUT=$temp/input start_dxv ;;
lock) DXV_INPUT=$temp/input start_dxv -L ;;
*)
    echo "no such prompt: $prompt (title or lock)" >&2
    exit 1
    ;;
esac
wait_for_file "$temp/ready.txt"
sleep 1

# Fields 14 and 15 of /proc/PID/stat: user and system time of all threads, in clock ticks;
# the first field of each thread's schedstat: its time on a CPU in nanoseconds.
ticks() { sed 's/.*) //' "/proc/$dxv_pid/stat" | awk '{print $12 + $13}'; }
nanoseconds() { cat /proc/"$dxv_pid"/task/*/schedstat | awk '{s += $1} END {printf "%.0f", s}'; }
seconds=10
first_ticks=$(ticks)
first_ns=$(nanoseconds)
sleep "$seconds"
last_ticks=$(ticks)
last_ns=$(nanoseconds)
threads=$(ls /proc/"$dxv_pid"/task | wc -l)
drawing=$(awk '$1 == "renderer" {print $2; exit}' "$temp/trace")
awk -v t="$((last_ticks - first_ticks))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    -v ns="$((last_ns - first_ns))" -v p="$prompt" -v n="$threads" -v k="${DXV_SCALE:-1}" -v d="$drawing" 'BEGIN {
        printf "window (scale %d) idle CPU at the %s prompt over %d s: %.2f%% of one core (utime+stime), " \
            "%.3f%% (schedstat); %d threads; drawn by %s\n", k, p, s, 100 * t / hz / s, ns / 1e7 / s, n, d
    }'
