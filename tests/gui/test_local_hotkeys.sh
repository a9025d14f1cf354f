#!/usr/bin/env bash
# Local hotkeys (全局热键=假) on a real display: while another program is
# active Alt+2 does nothing and the back-quote key still hides and shows the
# reader; once the reader is activated Alt+2 turns the page.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 2 "$dir/book.txt"
{ gui_reset_hotkeys; echo '全局热键=假'; } | gui_write_settings "$dir/Pagora.ini"
gui_start_reader "$dir" "$dir/book.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book" || gui_fail "no book"

gui_start_other_program
other="$OTHER_WINDOW"
active_is() { [ "$(xdotool getactivewindow)" = "$1" ]; }
gui_check "another program is active" gui_wait_for 5 active_is "$other"
sleep 0.5

mapped() { xwininfo -id "$MAIN_WINDOW" | grep -q 'IsViewable'; }
unmapped() { ! mapped; }

gui_check "Alt+2 does nothing while another program is active" gui_press_keeps_page alt+2
xdotool key grave
gui_check "the back-quote key still hides the reader" gui_wait_for 3 unmapped
xdotool key grave
gui_check "and shows it" gui_wait_for 3 mapped
sleep 0.5
xdotool windowactivate "$MAIN_WINDOW" 2>/dev/null || true
gui_check "the reader becomes active" gui_wait_for 5 active_is "$MAIN_WINDOW"
sleep 0.3
gui_check "now Alt+2 turns the page" gui_press_turns_page alt+2
