#!/usr/bin/env bash
# The settings window on a real display: opened from the context menu it is
# the modal "系统设置" of 446 x 338 with the reader off the top layer; a
# combination pressed in a capture box and saved is written to Pagora.ini,
# works at once and after a restart, and the reader is on top again.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 2 "$dir/book.txt"
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"

start_reader() {
    gui_start_reader "$dir" "$dir/book.txt"
    MAIN_WINDOW="$(gui_main_window)"
    gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book" || gui_fail "no book"
}
on_top() { xprop -id "$MAIN_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
has_box() { [ -n "$(gui_boxes)" ]; }
no_box() { [ -z "$(gui_boxes)" ]; }

start_reader
gui_check "the reader starts on top" gui_wait_for 5 on_top

# 系统设置 is the seventh item of the context menu. The title comes before
# the page is drawn: the press waits for its letters.
page_drawn() { gui_text_pixel 170x400+220+60 >/dev/null; }
gui_wait_for 10 page_drawn || gui_fail "no text to right-click"
read -r x y < <(gui_text_pixel 170x400+220+60) || gui_fail "no text to right-click"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 150 Down Down Down Down Down Down Down Return
gui_check "the settings window opens" gui_wait_for 5 has_box
box="$(gui_boxes | head -n1)"
gui_check "its title is 系统设置" sh -c "xdotool getwindowname $box | grep -qx '系统设置'"
size="$(xwininfo -id "$box" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
gui_check "it is 446 x 338 ($size)" test "$size" = "446x338"
gui_check "the reader is off the top layer meanwhile" \
    gui_wait_for 3 gui_box_not_under_reader "$MAIN_WINDOW" "$box"

# Click into 编辑框_下一页 (its group box at 9,8; the box at 73,55 in it),
# press Ctrl+Alt+N, then 保存设置 (336,120, 92 x 112).
read -r bx by < <(xwininfo -id "$box" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
xdotool mousemove $((bx + 9 + 73 + 60)) $((by + 8 + 55 + 12)) click 1
sleep 0.5
xdotool key ctrl+alt+n
sleep 0.5
xdotool mousemove $((bx + 336 + 46)) $((by + 120 + 56)) click 1
gui_check "saving closes the window" gui_wait_for 5 no_box
gui_check "the reader is on top again" gui_wait_for 3 on_top
written() { gui_utf8 "$dir/Pagora.ini" | grep -q "^$1"; }
gui_check "the combination is written" written '字符键_下一页=78'
gui_check "with its modifiers" written '功能键_下一页=5'

sleep 0.5
gui_check "the new combination turns the page at once" gui_press_turns_page ctrl+alt+n
gui_check "the old one no longer does" gui_press_keeps_page alt+2

kill "$READER_PID"
wait "$READER_PID" 2>/dev/null || true
start_reader
sleep 1
gui_check "after a restart the saved combination works" gui_press_turns_page ctrl+alt+n
