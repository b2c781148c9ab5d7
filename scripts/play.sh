#!/usr/bin/env bash
# Builds DXV and plays it on the bundled data/ folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh play
cd data
exec ../build/dxv "$@"
