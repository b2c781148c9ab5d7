# Shared by the window measurements: a virtual X server of their own and dxv in a window on
# it. Source it with BUILD set to the build folder; it cleans up on exit.
set -euo pipefail

if [ ! -x "$BUILD/dxv" ] || [ ! -f "$BUILD/dxv-font.rom" ]; then
    echo "no dxv built in $BUILD" >&2
    exit 1
fi
# Absolute: dxv runs in a folder of its own.
dxv=$(cd "$BUILD" && pwd)/dxv
rom=$(cd "$BUILD" && pwd)/dxv-font.rom
temp=$(mktemp -d)
xvfb=
dxv_pid=
cleanup() {
    [ -n "$dxv_pid" ] && kill "$dxv_pid" 2>/dev/null && wait "$dxv_pid" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$temp"
}
trap cleanup EXIT

# The server picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$temp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    grep -q . "$temp/display" 2>/dev/null && break
    sleep 0.1
done
export DISPLAY=:$(cat "$temp/display")
mkdir -p "$temp/game"

# Starts dxv in the window with the arguments given, at the scale DXV_SCALE gives (1 unless
# set); the frames it presents and the input it takes are traced to $temp/trace, what it writes
# to standard error goes to $temp/stderr, and the moment it was started (on the monotonic clock
# of the trace, in microseconds) to $temp/started. SDL's dummy audio driver stands in for a
# sound card, so the audio thread's share is counted as on a desktop; BENCH_AUDIODRIVER names
# another (empty: SDL's own choice).
start_dxv() {
    (cd "$temp/game" && exec env DXV_INPUT="${DXV_INPUT:-}" DXV_FRONTEND=sdl DXV_SCALE="${DXV_SCALE:-1}" DXV_FONT_ROM="$rom" \
        DXV_TRACE_FRAMES="$temp/trace" XDG_CONFIG_HOME="$temp/config" \
        SDL_AUDIODRIVER="${BENCH_AUDIODRIVER-dummy}" \
        perl -MTime::HiRes=clock_gettime,CLOCK_MONOTONIC -e \
        'open(my $f, ">", shift) or die; printf $f "%d\n", clock_gettime(CLOCK_MONOTONIC) * 1e6;
         close $f; exec @ARGV or die' "$temp/started" "$dxv" "$@" 2>"$temp/stderr") &
    dxv_pid=$!
}

# Gives the game's folder the shipped settings, the sample questions and a player, Taro.
make_game_folder() {
    local data
    data=$(cd "$(dirname "${BASH_SOURCE[0]}")/../data" && pwd)
    cp "$data/QUIZ.INI" "$data/SLOT.GRA" "$temp/game/"
    mkdir -p "$temp/game/DATA"
    cp "$data/DATA/SAMPLE.DAT" "$temp/game/DATA/"
    printf ',,\r\n,,\r\n,,\r\n,,\r\n,,\r\nTaro\r\n\r\n\r\n\r\n\r\n' >"$temp/game/QUIZ.SCR"
}

# Waits up to a minute for a file to appear (a snap the input script takes at a prompt).
wait_for_file() {
    for _ in $(seq 600); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    echo "the program never reached its prompt" >&2
    cat "$temp/stderr" >&2
    exit 1
}
