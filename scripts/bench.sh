#!/usr/bin/env bash
# Builds the benchmarks (Release) into ./build-bench (or $PAGORA_BENCH_DIR) and
# runs them: the bookmark history of 10,000 entries (start-up and the side
# panel), the book benchmark (loader, pages and chapter index on the headless
# toolkit), the page on the real Qt canvas (offscreen), then the end-to-end
# benchmark of the real program on Xvfb + openbox, and its page turns under
# picom beside openbox alone. The first
# argument is the size of each generated book in megabytes (default 100); the
# rest name sections of the book benchmark (gbk utf8 lf broken chapters find).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PAGORA_BENCH_DIR:-$root/build-bench}"
"$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPAGORA_GUI=ON >/dev/null
cmake --build "$build" --target book_bench qt_page_bench bookmark_bench pagora make-book \
    screen-probe minimal-window
"$build/bench/bookmark_bench"
"$build/bench/book_bench" "$@"
mkdir -p "$build/runtime" && chmod 700 "$build/runtime"
XDG_RUNTIME_DIR="$build/runtime" QT_QPA_PLATFORM=offscreen "$build/bench/qt_page_bench" "${1:-100}"
# The one that counts: the real program on a display, watched from outside
# (books of $PAGORA_E2E_SIZES megabytes, default the first argument and 1024).
"$root/bench/e2e/e2e_bench.sh" "$build" ${PAGORA_E2E_SIZES:-${1:-100} 1024}
# Page turns by click under a compositor, beside openbox alone.
"$root/bench/e2e/wm_clicks.sh" "$build"
