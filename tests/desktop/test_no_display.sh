#!/usr/bin/env bash
# Without any display the program says so in one line on standard error and
# exits with status 1 (instead of Qt aborting it); a display that refuses the
# connection is named in that line.
#   test_no_display.sh PAGORA
set -euo pipefail
pagora="$(realpath "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/runtime"

fail() { echo "FAIL: $*" >&2; exit 1; }

# run_without NAME ENV...: runs the program in a clean environment; its status
# and standard error land in $tmp/NAME.*
run_without() {
    local name="$1"
    shift
    local status=0
    env -i HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config" "$@" \
        timeout 20 "$pagora" "$tmp/book.txt" >"$tmp/$name.out" 2>"$tmp/$name.err" || status=$?
    echo "$status" >"$tmp/$name.status"
}

expect_one_line() {
    local name="$1" words="$2"
    [ "$(cat "$tmp/$name.status")" = 1 ] ||
        fail "$name: exit status $(cat "$tmp/$name.status"), not 1: $(cat "$tmp/$name.err")"
    [ "$(wc -l <"$tmp/$name.err")" = 1 ] || fail "$name: not one line: $(cat "$tmp/$name.err")"
    grep -q "$words" "$tmp/$name.err" || fail "$name: says $(cat "$tmp/$name.err")"
    echo "ok: $name: $(cat "$tmp/$name.err")"
}

run_without no-display
expect_one_line no-display "DISPLAY is not set"

run_without wayland-only WAYLAND_DISPLAY=wayland-0
expect_one_line wayland-only "XWayland"

run_without refused DISPLAY=:999
expect_one_line refused "cannot open the X display :999"
