#!/usr/bin/env bash
# Kill and fault sweeps of one headless flow that writes files: a folder (args, input, files/,
# and optionally prepare, shell lines run in the copy of files/ to finish it) played by the
# real program under strace. Its snaps go to the sweep's own folder, never into the flow's.
#   file_sweep.sh kill  PROGRAM FONT_ROM FLOW
#   file_sweep.sh fault PROGRAM FONT_ROM FLOW MESSAGE [STATUS [FINAL [KEPT]]]
#   file_sweep.sh disk  PROGRAM FONT_ROM FLOW MESSAGE [STATUS [FINAL [KEPT]]]
# The flow runs once whole (its new files), then once per write-side system call and each of
# its calls in turn:
# - kill: killed there by SIGKILL. Every file is then its old or its new content (absent or
#   whole when new), nothing else is in the folder but our temporaries, and after one more
#   whole run not even those.
# - fault: ENOSPC at each write, EIO at each sync, EACCES at each rename. A fault in the save
#   keeps every old file, leaves nothing behind, shows MESSAGE (on the last screen or a snap)
#   and ends with STATUS (1 unless given) and FINAL on the last screen (MESSAGE unless given:
#   the menu's title for a flow that goes on to the menu); a fault elsewhere loses nothing.
#   KEPT "each" is for a flow of several files, each whole on its own (the converter): there
#   the files written before the fault stand, and every file is its old or its new content.
# - disk: the real conditions, in a private mount namespace: the folder on a small tmpfs
#   filled to the last block, and the folder bind-mounted read-only. Each keeps every old
#   file, leaves nothing behind and tells it as a fault in the save does.
# Also checked: a saved file's data is synced before its rename, and its folder after it.
set -uo pipefail
mode=$1 program=$(realpath "$2") font_rom=$(realpath "$3") scenario=$(realpath "$4")
message=${5:-} status_told=${6:-1} final=${7:-${5:-}} kept=${8:-old}
work=$(mktemp -d "${TMPDIR:-/tmp}/dxv-sweep-XXXXXX")
trap '[ -n "${DXV_SWEEP_KEEP:-}" ] || rm -rf "$work"' EXIT
read -r args <"$scenario/args" || true
failures=0 runs=0
# The script with its snaps sent to $work/snaps.
mkdir "$work/snaps"
sed -E "s|^snap +([^ /]+)|snap $work/snaps/\1|" "$scenario/input" >"$work/input"

# Puts the flow's old files into the folder $1.
lay_out() {
    cp -a "$scenario/files/." "$1/" 2>/dev/null
    if [ -f "$scenario/prepare" ]; then
        (cd "$1" && bash "$scenario/prepare")
    fi
}

fail() {
    echo "FAIL ($1): $2" >&2
    failures=$((failures + 1))
}

# Plays the flow in a fresh copy of the old files at $work/run; strace options follow.
play() {
    rm -rf "$work/run" "$work/screen.txt" "$work/snaps"/*
    mkdir "$work/run"
    lay_out "$work/run"
    local command=("$program")
    [ -n "$args" ] && command+=("$args")
    if [ $# -gt 0 ]; then
        command=(strace -f -qq -y -o "$work/trace" "$@" "${command[@]}")
    fi
    # In the background, so the shell does not report the runs that are killed on purpose.
    (cd "$work/run" && exec env DXV_FRONTEND=headless DXV_FONT_ROM="$font_rom" \
        DXV_INPUT="$work/input" DXV_SCREEN="$work/screen.txt" "${command[@]}" \
        >/dev/null 2>"$work/stderr") &
    wait $! 2>/dev/null
}

# A file's state: its bytes, or "absent".
state_of() {
    if [ -f "$1" ]; then cat "$1"; else printf 'absent'; fi
}

# The hash of a file's state in the old or the new folder, worked out once they are known
# (remember_states).
declare -A hashes
remember_states() {
    local name state
    for name in $(names_in "$work/old") $(names_in "$work/new"); do
        for state in old new; do
            hashes[$state/$name]=$(state_of "$work/$state/$name" | sha256sum)
        done
    done
}
hash_of() {
    printf '%s' "${hashes[$1/$2]:-$(state_of "$work/$1/$2" | sha256sum)}"
}

names_in() {
    (cd "$1" && find . -type f | sort)
}

is_temporary() {
    [[ $(basename "$1") =~ ^\.dxv-[0-9]+-[0-9a-f]{16}\.tmp$ ]]
}

# Each file of the old or the new state is one of the two; other files only temporaries
# (when `temporaries` is "allowed").
check_nothing_lost() {
    local what=$1 temporaries=$2 folder=${3:-$work/run} name
    for name in $(names_in "$work/old") $(names_in "$work/new") $(names_in "$folder"); do
        if is_temporary "$name"; then
            [ "$temporaries" = allowed ] || fail "$what" "temporary $name left"
            continue
        fi
        if [ ! -e "$work/old/$name" ] && [ ! -e "$work/new/$name" ]; then
            fail "$what" "$name was made, though the flow does not make it"
            continue
        fi
        local now
        now=$(state_of "$folder/$name" | sha256sum)
        if [ "$now" != "$(hash_of old "$name")" ] && [ "$now" != "$(hash_of new "$name")" ]; then
            fail "$what" "$name is neither its old nor its new content"
        fi
    done
}

check_old_kept() {
    local what=$1 folder=${2:-$work/run}
    if [ "$kept" = each ]; then
        check_nothing_lost "$what" forbidden "$folder"
        return
    fi
    if ! diff -r "$work/old" "$folder" >/dev/null; then
        fail "$what" "the files are not all as they were: $(diff -rq "$work/old" "$folder" | head -3)"
    fi
}

check_failure_told() {
    local what=$1 status=$2
    [ "$status" -eq "$status_told" ] || fail "$what" "status $status, not $status_told"
    grep -qF "$message" "$work/screen.txt" "$work/snaps"/* 2>/dev/null ||
        fail "$what" "no screen says \"$message\""
    grep -qF "$final" "$work/screen.txt" 2>/dev/null ||
        fail "$what" "the last screen does not show \"$final\""
}

# Plays the flow in a private mount namespace with its folder on a full disk or read-only;
# what the folder holds afterwards is copied to $work/after.
play_confined() {
    local kind=$1
    rm -rf "$work/run" "$work/after" "$work/disk" "$work/screen.txt" "$work/snaps"/*
    mkdir "$work/run" "$work/after" "$work/disk"
    local namespace=(unshare -m --propagation private)
    [ "$(id -u)" -eq 0 ] || namespace=(unshare -r -m --propagation private)
    "${namespace[@]}" bash -c '
        work=$1 kind=$2 program=$3 font_rom=$4 scenario=$5 args=$6
        mount -t tmpfs -o size=1m tmpfs "$work/disk" || exit 99
        mkdir "$work/disk/run"
        cp -a "$scenario/files/." "$work/disk/run/" 2>/dev/null
        if [ -f "$scenario/prepare" ]; then
            (cd "$work/disk/run" && bash "$scenario/prepare")
        fi
        mount --bind "$work/disk/run" "$work/run" || exit 99
        if [ "$kind" = full ]; then
            dd if=/dev/zero of="$work/disk/filler" bs=4k 2>/dev/null
        else
            mount -o remount,bind,ro "$work/run" || exit 99
        fi
        (cd "$work/run" && exec env DXV_FRONTEND=headless DXV_FONT_ROM="$font_rom" \
            DXV_INPUT="$work/input" DXV_SCREEN="$work/screen.txt" "$program" ${args:+"$args"} \
            >/dev/null 2>&1)
        status=$?
        cp -a "$work/run/." "$work/after/"
        exit $status' confined "$work" "$kind" "$program" "$font_rom" "$scenario" "$args"
}

# The old and the new state, and how many of each write-side call the whole flow makes.
calls="write,pwrite64,ftruncate,fsync,fdatasync,rename,renameat,renameat2,link,linkat,unlink,unlinkat,fchmod"
mkdir "$work/old" "$work/new"
lay_out "$work/old"
play -e trace="$calls"
cp -a "$work/run/." "$work/new/"
cp "$work/trace" "$work/whole-trace"
remember_states
if diff -r "$work/old" "$work/new" >/dev/null; then
    echo "the flow changes no file: nothing to sweep" >&2
    exit 1
fi
count() {
    grep -cE "^[0-9]+ +$1\(" "$work/whole-trace"
}

# Durability: for each rename onto a file of the flow, that file's data was synced before it
# and its folder after it.
check_order() {
    awk -v folder="$work/run" '
        / (fsync|fdatasync)\(/ && index($0, "<" folder "/") { synced = 1 }
        / rename(at2?)?\(/ && index($0, folder "/") {
            if (!synced) problem = "a rename before its data was synced"
            synced = 0; unsynced_rename = 1
        }
        / (fsync|fdatasync)\(/ && index($0, "<" folder ">") { unsynced_rename = 0 }
        END {
            if (!problem && unsynced_rename) problem = "no folder sync after a rename"
            if (problem) { print problem; exit 1 }
        }' "$work/whole-trace"
}
if ! problem=$(check_order); then
    fail order "$problem"
fi

sweep_kill() {
    local call n total
    for call in ${calls//,/ }; do
        total=$(count "$call")
        for ((n = 1; n <= total; n++)); do
            runs=$((runs + 1))
            play -e trace="$calls" -e inject="$call:signal=KILL:when=$n"
            check_nothing_lost "kill at $call #$n" allowed
            # One more whole run on what the killed one left clears its temporaries.
            (cd "$work/run" && exec env DXV_FRONTEND=headless DXV_FONT_ROM="$font_rom" \
                DXV_INPUT="$work/input" DXV_SCREEN=/dev/null "$program" ${args:+"$args"} \
                >/dev/null 2>&1)
            local name
            for name in $(names_in "$work/run"); do
                is_temporary "$name" && fail "kill at $call #$n" "temporary $name outlived the next run"
            done
        done
    done
}

sweep_fault() {
    local fault call error n total status injected
    for fault in write:ENOSPC fsync:EIO fdatasync:EIO rename:EACCES renameat:EACCES renameat2:EACCES; do
        call=${fault%%:*} error=${fault#*:}
        total=$(count "$call")
        for ((n = 1; n <= total; n++)); do
            runs=$((runs + 1))
            play -e trace="$calls" -e inject="$call:error=$error:when=$n"
            status=$?
            injected=$(grep '(INJECTED)' "$work/trace" | head -1)
            local what="$error at $call #$n"
            if [[ $injected == *"<$work/run>"* ]]; then
                # The folder's own sync: the rename stands, so the new files do.
                check_nothing_lost "$what" forbidden
            elif [[ $injected == *"$work/run/"* ]]; then
                check_old_kept "$what"
                check_failure_told "$what" "$status"
            else
                check_nothing_lost "$what" forbidden
            fi
        done
    done
}

sweep_disk() {
    local kind status
    for kind in full read-only; do
        runs=$((runs + 1))
        play_confined "$kind"
        status=$?
        if [ "$status" -eq 99 ]; then
            fail "$kind disk" "cannot mount in a private namespace"
            continue
        fi
        check_old_kept "$kind disk" "$work/after"
        check_failure_told "$kind disk" "$status"
    done
}

case $mode in
kill) sweep_kill ;;
fault) sweep_fault ;;
disk) sweep_disk ;;
*) echo "unknown sweep $mode" >&2; exit 2 ;;
esac
echo "$mode sweep of $(basename "$scenario"): $runs runs, $failures failures"
[ "$failures" -eq 0 ]
