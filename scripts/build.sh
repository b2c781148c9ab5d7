#!/usr/bin/env bash
# Configures and builds DXV into build/ once the set-up has installed what it needs:
#   build.sh        everything, the tests and benchmarks too;
#   build.sh play   the game and the programs beside it. A build folder set up for the tests
#                   before keeps them.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-test}
bash scripts/setup.sh "$mode"
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$mode" = test ]; then
    options+=(-DDXV_TESTS=ON)
elif [ ! -f build/CMakeCache.txt ]; then
    options+=(-DDXV_TESTS=OFF)
fi
cmake -S . -B build "${options[@]}" >/dev/null
cmake --build build --parallel "$(nproc)"
