#!/usr/bin/env bash
# The README's screenshots are what scripts/screenshots.sh makes of this build, byte for byte.
# A picture that differs is left in screenshot-results/ of the current folder to look at; run
# the script to take the new ones.
# Usage: screenshots_test.sh BUILD
set -euo pipefail
source=$(readlink -f "$(dirname "$0")/..")
temp=$(mktemp -d)
trap 'rm -rf "$temp"' EXIT
bash "$source/scripts/screenshots.sh" "$1" "$temp"
status=0
rm -rf screenshot-results
for made in "$temp"/*.png; do
    name=$(basename "$made")
    if ! cmp -s "$made" "$source/docs/screenshots/$name"; then
        echo "docs/screenshots/$name differs from the one made now" >&2
        mkdir -p screenshot-results
        cp "$made" screenshot-results/
        status=1
    fi
done
exit $status
