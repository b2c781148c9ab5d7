#!/usr/bin/env bash
# Japanese input through the desktop's input method: fcitx5 with mozc, on a virtual X server of
# its own. A reading typed into the window ("nihongo"), converted with Space and committed with
# Return, reaches the lock utility's first line input as the Shift-JIS keys of 日本語.
# The converter will not run as root, so under root the run is the user "nobody"'s.
# Usage: input_method_test.sh DXV FONT_ROM
set -euo pipefail

dxv=$1
rom=$2
for tool in Xvfb fcitx5 xdotool dbus-run-session dbus-send setpriv; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/setup.sh installs it)"
        exit 1
    fi
done
if [ ! -x /usr/lib/mozc/mozc_server ]; then
    echo "FAIL: mozc is missing (scripts/setup.sh installs fcitx5-mozc)"
    exit 1
fi

temp=$(mktemp -d)
home=$temp/home
xvfb=
cleanup() {
    # The converter's server outlives the session: end the ones this run started.
    for pid in $(pgrep -x mozc_server || true); do
        if { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "HOME=$home"; then
            kill "$pid" 2>/dev/null || true
        fi
    done
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$temp"
}
trap cleanup EXIT

# Everything the user runs is copied in, so the test does not depend on who may read the build.
mkdir -p "$home/.config/fcitx5" "$temp/run" "$temp/runtime"
cp "$dxv" "$temp/dxv"
cp "$rom" "$temp/dxv-font.rom"
# One input method group with mozc in it, active in every window from the start.
cat >"$home/.config/fcitx5/profile" <<'EOF'
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=mozc

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=mozc
Layout=

[GroupOrder]
0=Default
EOF
cat >"$home/.config/fcitx5/config" <<'EOF'
[Behavior]
ActiveByDefault=True
EOF
printf 'snap %s/run/ready.txt\nwait 60\n' "$temp" >"$temp/input"

cat >"$temp/session.sh" <<'EOF'
#!/usr/bin/env bash
# Inside the user's own D-Bus session: the input method, then dxv, then the typing. What the
# user writes goes to run/.
set -euo pipefail
temp=$1
out=$temp/run
fcitx5 -d >"$out/fcitx5.log" 2>&1
for _ in $(seq 100); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.fcitx.Fcitx5 2>/dev/null |
        grep -q 'boolean true'; then
        break
    fi
    sleep 0.1
done
cd "$out"
DXV_FRONTEND=sdl DXV_SCALE=1 DXV_FONT_ROM="$temp/dxv-font.rom" DXV_INPUT="$temp/input" \
    DXV_SCREEN="$out/screen.txt" SDL_AUDIODRIVER=dummy "$temp/dxv" -L 2>"$out/dxv.log" &
dxv=$!
# The script snaps when the lock utility first reads a key: its file name prompt.
for _ in $(seq 300); do
    [ -e "$out/ready.txt" ] && break
    sleep 0.1
done
# Typing starts only once the window has the focus, and each step leaves the converter time
# to answer even on a busy machine.
xdotool search --sync --name '^DXV$' windowfocus --sync
sleep 1
xdotool type --delay 100 nihongo
sleep 2
xdotool key space
sleep 3
xdotool key Return
sleep 2
kill -TERM "$dxv"
wait "$dxv"
EOF
chmod 755 "$temp" "$temp/session.sh"

as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$home" "$temp/run" "$temp/runtime"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
chmod 700 "$temp/runtime"

# The server picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$temp/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
    grep -q . "$temp/display" 2>/dev/null && break
    sleep 0.1
done
display=$(cat "$temp/display")
if [ -z "$display" ]; then
    echo "FAIL: Xvfb did not start"
    exit 1
fi

status=0
# A sanitized build's settings pass through (its report folder is open to every user).
sanitizer_settings=()
for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS; do
    [ -n "${!name:-}" ] && sanitizer_settings+=("$name=${!name}")
done
env -i PATH="$PATH" HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$temp/runtime" \
    DISPLAY=":$display" XMODIFIERS=@im=fcitx SDL_IM_MODULE=fcitx LANG=C.UTF-8 \
    "${sanitizer_settings[@]}" \
    "${as_user[@]}" timeout 120 dbus-run-session -- bash "$temp/session.sh" "$temp" || status=$?

screen=$temp/run/screen.txt
if [ "$status" -ne 0 ] || ! grep -q '日本語' "$screen" 2>/dev/null; then
    echo "FAIL: no 日本語 at the line input (the session ended with status $status)"
    echo "--- screen"; cat "$screen" 2>/dev/null || true
    echo "--- dxv"; grep -v '^ALSA' "$temp/run/dxv.log" 2>/dev/null || true
    echo "--- fcitx5"; tail -20 "$temp/run/fcitx5.log" 2>/dev/null || true
    exit 1
fi
echo "the committed text reached the line input: $(grep '日本語' "$screen")"
