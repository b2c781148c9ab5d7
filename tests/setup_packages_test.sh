#!/usr/bin/env bash
# The set-up's package sets: playing installs no test tool (a desktop's input method, above
# all, is left as the user has it), and testing installs everything playing and the browser
# build do.
# Usage: setup_packages_test.sh PATH/TO/setup.sh
set -euo pipefail
setup=$1
play=$(bash "$setup" --list play)
web=$(bash "$setup" --list web)
test=$(bash "$setup" --list test)
status=0
for tool in xvfb xdotool tmux dbus-daemon fcitx5 fcitx5-mozc libgtest-dev libbenchmark-dev; do
    if grep -qx "$tool" <<<"$play"; then
        echo "the play set installs the test tool $tool" >&2
        status=1
    fi
done
while read -r package; do
    if ! grep -qx "$package" <<<"$test"; then
        echo "the test set lacks $package, which playing or the browser build needs" >&2
        status=1
    fi
done <<<"$play
$web"
exit $status
