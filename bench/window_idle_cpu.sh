#!/usr/bin/env bash
# The CPU dxv takes in a window while the title screen waits for a key: user and system time
# over 10 s, as a percentage of one core (the old program busy-waited; this one must not).
# Usage: bench/window_idle_cpu.sh [BUILD_FOLDER]   (build/ by default)
BUILD=${1:-build}
source "$(dirname "$0")/window_bench_common.sh"

start_dxv
wait_until_still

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
awk -v t="$((last_ticks - first_ticks))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    -v ns="$((last_ns - first_ns))" 'BEGIN {
        printf "window idle CPU over %d s: %.2f%% of one core (utime+stime), %.3f%% (schedstat)\n",
            s, 100 * t / hz / s, ns / 1e7 / s
    }'
