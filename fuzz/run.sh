#!/usr/bin/env bash
# Builds the fuzzers (clang, into build-fuzz/) and runs every one of them for SECONDS, all at
# once (FUZZ_JOBS at a time, if set). New inputs are kept in build-fuzz/fuzz-work/<name>/;
# a failing input lands there as crash-*, timeout-* or oom-*: fix it, then keep it in
# fuzz/regressions/<name>/. Prints executions, coverage and failures per harness; fails when
# any harness found one. With FUZZ_MERGE=1 the inputs that reached new coverage are then added
# to the seeds in fuzz/corpus/<name>/.
#   fuzz/run.sh 30                  # the short run
#   FUZZ_MERGE=1 fuzz/run.sh 3600   # the long run
#   FUZZ_ONLY=tune fuzz/run.sh 60
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS}
cd "$(dirname "$0")/.."
source_dir=$PWD
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DDXV_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "${FUZZ_BUILD_JOBS:-4}" >/dev/null

work="$build/fuzz-work"
names=()
for fuzzer in "$build"/fuzz/*_fuzzer; do
    name=$(basename "$fuzzer" _fuzzer)
    if [ -n "${FUZZ_ONLY:-}" ] && [ "$name" != "$FUZZ_ONLY" ]; then
        continue
    fi
    names+=("$name")
done

# The limits of every run and merge: a hang, a huge claimed size or a leak fails.
fuzz_limits="-timeout=10 -rss_limit_mb=2560 -malloc_limit_mb=2048"

run_one() {
    local name=$1 dir="$work/$1" limits
    read -ra limits <<<"$fuzz_limits"
    mkdir -p "$dir/corpus"
    rm -f "$dir"/crash-* "$dir"/timeout-* "$dir"/oom-* "$dir"/leak-*
    local options=(-max_total_time="$seconds" "${limits[@]}" -print_final_stats=1
        -artifact_prefix="$dir/")
    if [ -f "$source_dir/fuzz/$name.dict" ]; then
        options+=(-dict="$source_dir/fuzz/$name.dict")
    fi
    local seeds=("$source_dir/fuzz/corpus/$name")
    if [ -d "$source_dir/fuzz/regressions/$name" ]; then
        seeds+=("$source_dir/fuzz/regressions/$name")
    fi
    "$build/fuzz/${name}_fuzzer" "${options[@]}" "$dir/corpus" "${seeds[@]}" >"$dir/log" 2>&1 || true
}

merge_one() {
    local name=$1 limits
    read -ra limits <<<"$fuzz_limits"
    # The fewest inputs that reach the same coverage, each cut to 32 KiB so that the seeds stay
    # small (the hostile seeds that need more are written by hand).
    "$build/fuzz/${name}_fuzzer" -set_cover_merge=1 -max_len=32768 "${limits[@]}" \
        "$source_dir/fuzz/corpus/$name" "$work/$name/corpus" >"$work/$name/merge-log" 2>&1
}

export -f run_one merge_one
export seconds work build source_dir fuzz_limits
printf '%s\n' "${names[@]}" | xargs -P "${FUZZ_JOBS:-${#names[@]}}" -I{} bash -c 'run_one {}'

failed=0
printf '%-16s %12s %8s %8s %s\n' harness executions coverage features failures
for name in "${names[@]}"; do
    dir="$work/$name"
    # A log without a figure (a harness that stopped early) shows "?" for it.
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
    coverage=$(grep -o 'cov: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2 || true)
    features=$(grep -o 'ft: [0-9]*' "$dir/log" | tail -1 | cut -d' ' -f2 || true)
    failures=$(find "$dir" -maxdepth 1 \( -name 'crash-*' -o -name 'timeout-*' -o -name 'oom-*' \
        -o -name 'leak-*' \) | wc -l)
    if [ -z "$executions" ] && [ "$failures" -eq 0 ]; then
        failures=1 # it stopped before its statistics: see its log
    fi
    printf '%-16s %12s %8s %8s %s\n' "$name" "${executions:-?}" "${coverage:-?}" \
        "${features:-?}" "$failures"
    if [ "$failures" -ne 0 ]; then
        failed=1
        echo "  see $dir/log" >&2
    fi
done
if [ "$failed" -eq 0 ] && [ -n "${FUZZ_MERGE:-}" ]; then
    printf '%s\n' "${names[@]}" | xargs -P "${FUZZ_JOBS:-${#names[@]}}" -I{} bash -c 'merge_one {}'
    git -C "$source_dir" status --short --untracked-files=all -- fuzz/corpus | wc -l |
        xargs printf 'seeds added: %s\n'
fi
exit $failed
