#!/usr/bin/env bash
# Builds DXV and runs every test: the suite, the suite again built with the sanitizers
# (build-sanitize/, where any sanitizer report fails it), and each fuzzer for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
bash scripts/build.sh
(cd build && ctest --output-on-failure --parallel "$jobs" --timeout 600)

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDXV_SANITIZE=ON -DDXV_BENCH=OFF \
    >/dev/null
cmake --build build-sanitize --parallel "$jobs"
(cd build-sanitize && ctest --output-on-failure --parallel "$jobs" --timeout 900)

FUZZ_BUILD_JOBS=$jobs FUZZ_JOBS=$jobs bash fuzz/run.sh 30
