#!/usr/bin/env bash
# Hotkeys follow the keyboard: after a switch of the layout (setxkbmap us ->
# de, where Y and Z change places) the grabs are made again for the same
# keys. Alt+Y turns the page on the key that now gives Y, the key that gave Y
# before (now Z) does nothing; back under the US layout, the keys are where
# they were.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 2 "$dir/book.txt"
# The reset defaults, with the next page on Alt+Y.
gui_reset_hotkeys | sed 's/^字符键_下一页=.*/字符键_下一页=89/' | gui_write_settings "$dir/Pagora.ini"
setxkbmap us
gui_start_reader "$dir" "$dir/book.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book" || gui_fail "no book"
sleep 0.5
gui_start_other_program

gui_check "Alt+Y turns the page under the US layout" gui_press_turns_page alt+y
setxkbmap de
sleep 1
gui_check "under the German layout Alt+Y turns the page on the key that now gives Y" \
    gui_press_turns_page alt+y
gui_check "and the key that gave Y before, now Z, does not" gui_press_keeps_page alt+z
mapped() { xwininfo -id "$MAIN_WINDOW" | grep -q 'IsViewable'; }
unmapped() { ! mapped; }
setxkbmap us
sleep 1
gui_check "back under the US layout Alt+Y turns the page again" gui_press_turns_page alt+y
xdotool key grave
gui_check "and the back quote hides the reader" gui_wait_for 3 unmapped
