#!/bin/sh
# What the terminal frontend costs while the program waits for a key: dxv runs in a tmux pane
# on the title screen and, once the title is up, is watched for a while:
#   - CPU: its utime + stime from /proc/<pid>/stat, as a percentage of one core;
#   - bytes it wrote to the terminal, counted with tmux pipe-pane (an idle screen writes none).
#
# Usage: bench/terminal_idle.sh PATH/TO/dxv PATH/TO/dxv-font.rom [SECONDS]   (default 10)
set -eu

dxv=${1:?usage: $0 PATH/TO/dxv PATH/TO/dxv-font.rom [SECONDS]}
rom=${2:?usage: $0 PATH/TO/dxv PATH/TO/dxv-font.rom [SECONDS]}
seconds=${3:-10}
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
    "env DXV_FRONTEND=tty DXV_FONT_ROM='$rom' '$dxv'; exec cat"

# The title is up once it asks for a key.
tries=0
until tm capture-pane -p -t bench | grep -q '何かキーを押して下さい'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
        echo "the title screen did not come up" >&2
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
awk -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v ns="$((end_ns - start_ns))" \
    'BEGIN { printf "idle CPU: %.2f%% of one core over %.1f s\n", 100 * t / hz / (ns / 1e9), ns / 1e9 }'
echo "bytes written to the terminal while idle: $bytes"

tm send-keys -t bench Enter
