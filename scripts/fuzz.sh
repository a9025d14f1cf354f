#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time.
#   scripts/fuzz.sh [SECONDS_EACH] [TARGET...]     (default: 60 s, every target)
# The corpus grows in $PAGORA_FUZZ_DIR/corpus (default build-fuzz/), starting
# from fuzz/seeds; an input that fails a target is written to
# $PAGORA_FUZZ_DIR/crashes and its name printed. The status is 1 when any
# target failed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
"$root/scripts/install-deps.sh" fuzz

build="${PAGORA_FUZZ_DIR:-$root/build-fuzz}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null
fi
cmake --build "$build"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for t in "$root"/fuzz/fuzz_*.cpp; do targets+=("$(basename "$t" .cpp)"); done
fi

failed=()
for target in "${targets[@]}"; do
    name="${target#fuzz_}"
    corpus="$build/corpus/$name"
    mkdir -p "$corpus" "$build/crashes"
    options=(-max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1
        -artifact_prefix="$build/crashes/$name-")
    [ -f "$root/fuzz/$name.dict" ] && options+=(-dict="$root/fuzz/$name.dict")
    seeds=()
    [ -d "$root/fuzz/seeds/$name" ] && seeds+=("$root/fuzz/seeds/$name")
    echo "== $target, $seconds s"
    if ! "$build/$target" "${options[@]}" "$corpus" "${seeds[@]}" >"$build/$name.log" 2>&1; then
        failed+=("$target")
        tail -n 40 "$build/$name.log"
        echo "FAILED: $target; the input is in $build/crashes/$name-*"
    else
        grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$build/$name.log" | tr '\n' ' '
        echo
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "failed: ${failed[*]}"
    exit 1
fi
