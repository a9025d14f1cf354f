#!/usr/bin/env bash
# Builds the benchmarks (Release, without the Qt program) into ./build-bench
# (or $PAGORA_BENCH_DIR) and runs the book benchmark. Arguments go to it: the
# size of each generated book in megabytes (default 100).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PAGORA_BENCH_DIR:-$root/build-bench}"
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGORA_GUI=OFF >/dev/null
fi
cmake --build "$build" --target book_bench -- -j2
"$build/bench/book_bench" "$@"
