#!/usr/bin/env bash
# The window's place is kept across starts: a reader never moved leaves
# Pagora.ini as it was; one moved opens at that place the next time; a place
# off the screens there are now (another monitor gone) opens whole on them.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
cp "$dir/Pagora.ini" "$GUI_TMP/before.ini"
at() { [ "$(gui_window_xy)" = "$1 $2" ]; }
start() {
    gui_start_reader "$dir"
    MAIN_WINDOW="$(gui_main_window)"
    sleep 1.5
}
# Ended as logging out ends it.
stop() {
    kill "$READER_PID"
    gui_wait_for 10 sh -c "! kill -0 $READER_PID" || gui_fail "the reader did not end"
}
xdotool mousemove 900 700

start
stop
gui_check "a reader never moved leaves Pagora.ini as it was" cmp -s "$GUI_TMP/before.ini" "$dir/Pagora.ini"

start
xdotool windowmove "$MAIN_WINDOW" 300 200
gui_wait_for 5 at 300 200 || gui_fail "the window did not move: $(gui_window_xy)"
stop
start
gui_check "moved, it opens at its place the next time" gui_wait_for 5 at 300 200
stop

{ gui_utf8 "$GUI_TMP/before.ini"; printf '%s\n' '[窗口位置]' '横坐标=3000' '纵坐标=2000'; } |
    tr -d '\r' | gui_write_settings "$dir/Pagora.ini"
start
gui_check "a place off the screens opens whole on the screen" gui_wait_for 5 at 624 268
