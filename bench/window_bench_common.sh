# Shared by the window measurements: a virtual X server of their own and dxv in a window on
# it. Source it with BUILD set to the build folder; it cleans up on exit.
set -euo pipefail

dxv=$BUILD/dxv
rom=$BUILD/dxv-font.rom
if [ ! -x "$dxv" ] || [ ! -f "$rom" ]; then
    echo "no dxv built in $BUILD" >&2
    exit 1
fi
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
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$temp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    grep -q . "$temp/display" 2>/dev/null && break
    sleep 0.1
done
export DISPLAY=:$(cat "$temp/display")
mkdir -p "$temp/work"

# Starts dxv in the window with the arguments given; the frames it presents and the input it
# takes are traced to $temp/trace. SDL's dummy audio driver stands in for a sound card, so the
# audio thread's share is counted as on a desktop.
start_dxv() {
    (cd "$temp/work" && exec env DXV_INPUT="${DXV_INPUT:-}" DXV_FRONTEND=sdl DXV_SCALE=1 DXV_FONT_ROM="$rom" \
        DXV_TRACE_FRAMES="$temp/trace" XDG_CONFIG_HOME="$temp/config" SDL_AUDIODRIVER=dummy \
        "$dxv" "$@" 2>/dev/null) &
    dxv_pid=$!
}

# Waits until the window has presented nothing for a second: the program waits for a key.
wait_until_still() {
    local before=-1 now
    for _ in $(seq 60); do
        sleep 1
        now=$(wc -l <"$temp/trace" 2>/dev/null || echo 0)
        [ "$now" -eq "$before" ] && [ "$now" -gt 0 ] && return 0
        before=$now
    done
    echo "the window never came to rest" >&2
    exit 1
}
