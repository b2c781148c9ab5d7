#!/usr/bin/env bash
# Runs the README's two commands on a minimal fresh Debian 12, as a new user would: makes a
# debootstrap minbase chroot in FOLDER (once; kept for the next run), clones the current
# branch into it afresh and runs scripts/play.sh (headless, through the first start's input)
# and scripts/test.sh there, printing how long each took. Needs root, debootstrap and git;
# not part of the test command, since it builds everything twice and takes long.
# The chroot's processor count is the caller's: `taskset -c 0-5 bash fresh_debian.sh ...`
# keeps it to six.
# Usage: fresh_debian.sh FOLDER [MIRROR]
set -euo pipefail
folder=$(readlink -f "$1")
mirror=${2:-}
source=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
branch=$(git -C "$source" rev-parse --abbrev-ref HEAD)
root=$folder/root

if [ ! -x "$root/bin/bash" ]; then
    mkdir -p "$folder"
    debootstrap --variant=minbase bookworm "$root" ${mirror:+"$mirror"}
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
rm -rf "$root/root/dxv"
git clone --quiet --no-hardlinks --branch "$branch" "$source" "$root/root/dxv"

mounted=()
unmount() {
    local index
    for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
        umount "${mounted[index]}" || umount -l "${mounted[index]}"
    done
}
trap unmount EXIT
# The chroot's root is a mount of its own, so that the tests' private mounts (unshare -m)
# can change its propagation as on a real root.
mount --bind "$root" "$root"
mounted+=("$root")
for point in proc sys dev dev/pts; do
    mount --bind "/$point" "$root/$point"
    mounted+=("$root/$point")
done
mount -t tmpfs tmpfs "$root/tmp"
mounted+=("$root/tmp")

inside() {
    env -i HOME=/root TERM=xterm LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        chroot "$root" /bin/bash -c "cd /root/dxv && $1"
}
started=$SECONDS
rm -rf "$root/root/.local/share/dxv"
inside 'DXV_FRONTEND=headless DXV_INPUT=$PWD/tests/install/first_start.input bash scripts/play.sh'
grep -q TARO "$root/root/.local/share/dxv/QUIZ.SCR" || {
    echo "FAIL: scripts/play.sh did not play the first start" >&2
    exit 1
}
echo "scripts/play.sh: $((SECONDS - started)) s"
started=$SECONDS
inside 'bash scripts/test.sh'
echo "scripts/test.sh: $((SECONDS - started)) s"
