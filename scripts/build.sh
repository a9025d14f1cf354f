#!/usr/bin/env bash
# Configures and builds into ./build (or $PAGORA_BUILD_DIR). Arguments go to
# CMake's configure step; $PAGORA_TARGETS (space-separated) limits the build to
# those targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PAGORA_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
    cmake -S "$root" -B "$build" -G Ninja "$@" >/dev/null
fi
targets=()
for t in ${PAGORA_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" "${targets[@]}"
