#!/usr/bin/env bash
# Builds DXV and runs every test: the suite (with the scenario table run again by the browser
# build's program under node, label web), the suite again built with the sanitizers
# (build-sanitize/, where any sanitizer report fails it), and each fuzzer for a short while.
# The browser's site is built on the way (build-web/site/).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/build.sh
DXV_NATIVE_BUILD=build bash scripts/build-web.sh
cmake -S . -B build -DDXV_NODE_PROGRAM="$PWD/build-web/em/dxv-node.sh" >/dev/null
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 600)

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDXV_SANITIZE=ON -DDXV_BENCH=OFF \
    >/dev/null
cmake --build build-sanitize --parallel "$jobs"
(cd build-sanitize && ctest --output-on-failure --parallel "$jobs" --timeout 900)

FUZZ_BUILD_JOBS=$jobs FUZZ_JOBS=$jobs bash fuzz/run.sh 30
