#!/usr/bin/env bash
# Showing the reader again: the Boss key, a middle click and a later start
# leave the focus with the program the user works in, and a reader hidden or
# slid away at an edge comes back whole on the screen, managed by the window
# manager (never override-redirect while shown), and stays so until the
# pointer has been on it.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 0.2 "$dir/book.txt"
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
gui_start_reader "$dir" "$dir/book.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book" || gui_fail "no book"

gui_start_other_program
active_window() { xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*' | head -n1; }
active_is_other() { [ "$(active_window)" = "$(printf '0x%x' "$OTHER_WINDOW")" ]; }
gui_wait_for 5 active_is_other || gui_fail "the other program is not active"
mapped() { xwininfo -id "$MAIN_WINDOW" | grep -q 'IsViewable'; }
unmapped() { ! mapped; }
managed() { xwininfo -id "$MAIN_WINDOW" | grep -q 'Override Redirect State: no'; }
at() { [ "$(gui_window_xy)" = "$1 $2" ]; }
# Hidden by the Boss key and shown again by `show` (a command).
hide_and_show_by() {
    xdotool key grave
    gui_wait_for 3 unmapped || gui_fail "the Boss key does not hide the reader"
    "$@"
    gui_wait_for 5 mapped || gui_fail "$* does not show the reader"
    sleep 0.5
}
later_start() { (cd "$dir" && timeout 20 ./pagora) >>"$dir/later.log" 2>&1; }

hide_and_show_by xdotool key grave
gui_check "the Boss key shows the reader and the other program keeps the focus" active_is_other
xdotool mousemove 700 500 click 2
gui_wait_for 3 unmapped || gui_fail "a middle click does not hide the reader"
sleep 0.7
xdotool click 2
gui_wait_for 3 mapped || gui_fail "a middle click does not show the reader"
sleep 0.5
gui_check "so does a middle click" active_is_other
hide_and_show_by later_start
gui_check "and a later start" active_is_other

# Slid away at the top, hidden by the Boss key, shown again: whole at y = 0.
# (Shown, it stays until the pointer has been on it.)
read -r wx wy < <(gui_window_xy)
xdotool mousemove $((wx + 200)) $((wy + 250)) sleep 0.5 mousemove 700 600
xdotool windowmove "$MAIN_WINDOW" 200 0
gui_wait_for 5 at 200 -498 || gui_fail "the window did not slide away at the top: $(gui_window_xy)"
hide_and_show_by xdotool key grave
gui_check "docked at the top and shown by the Boss key, it is whole on the screen" at 200 0
gui_check "managed by the window manager" managed
sleep 1
gui_check "and it stays while the pointer is elsewhere" at 200 0
gui_check "the other program still has the focus" active_is_other
# The pointer visits it and leaves: it slides away again.
xdotool mousemove 400 250 sleep 0.5 mousemove 700 600
gui_check "once visited and left, it slides away again" gui_wait_for 5 at 200 -498

# Slid away at both edges, hidden, then a later start: whole at 0,0.
xdotool windowmove "$MAIN_WINDOW" 0 0
gui_wait_for 5 at -398 -498 || gui_fail "the window did not slide away at both edges: $(gui_window_xy)"
hide_and_show_by later_start
gui_check "hidden at both edges and started again, it is whole at 0,0" at 0 0
gui_check "and managed" managed

# Touching the 2 x 2 corner that stays brings the whole window back at once.
xdotool mousemove 200 250 sleep 0.5 mousemove 700 600
gui_wait_for 5 at -398 -498 || gui_fail "the window did not slide away again: $(gui_window_xy)"
xdotool mousemove 0 0
gui_check "touching the corner brings it back whole" gui_wait_for 5 at 0 0
gui_check "managed" managed
