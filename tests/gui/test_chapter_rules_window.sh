#!/usr/bin/env bash
# The chapter rules window on a real display: opened from 章节规则 → 编辑规则,
# its boxes take typing (a name and an expression typed into the fourth row),
# 测试 shows a result while the window goes on answering, 保存 writes the
# typed rule to Pagora.ini, and Esc closes the window.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 2 "$dir/book.txt"
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"

gui_start_reader "$dir" "$dir/book.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book" || gui_fail "no book"
has_box() { [ -n "$(gui_boxes)" ]; }
no_box() { [ -z "$(gui_boxes)" ]; }

# 章节规则 is the ninth item; in it 自动, the three built-in rules, 编辑规则.
page_drawn() { gui_text_pixel 170x400+220+60 >/dev/null; }
gui_wait_for 10 page_drawn || gui_fail "no text to right-click"
read -r x y < <(gui_text_pixel 170x400+220+60) || gui_fail "no text to right-click"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 150 Down Down Down Down Down Down Down Down Down Right Down Down Down Down Return
gui_check "the rules window opens" gui_wait_for 5 has_box
box="$(gui_boxes | head -n1)"
gui_check "its title is 章节规则" sh -c "xdotool getwindowname $box | grep -qx '章节规则'"
read -r bx by < <(xwininfo -id "$box" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')

# Row 4 (y 114): 名称 at x 44, 表达式 at x 158, 测试 at x 524; the result line
# at (14, 260), 保存 at (524, 260).
xdotool mousemove $((bx + 44 + 50)) $((by + 114 + 12)) click 1
sleep 0.3
xdotool type --delay 80 'mine'
xdotool key Tab
sleep 0.3
xdotool type --delay 80 '^第.章'
xdotool key BackSpace BackSpace
xdotool type --delay 80 '.{1,3}章'
sleep 0.3
# The result line's mean brightness: its text darkens it.
result_mean() {
    gui_screenshot "$GUI_TMP/result.png"
    convert "$GUI_TMP/result.png" -crop 480x190+$((bx + 14))+$((by + 262)) +repage \
        -colorspace Gray -format '%[fx:mean]' info:
}
darker="$(awk -v b="$(result_mean)" 'BEGIN { print b - 0.002 }')"
result_shown() { gui_compare "$(result_mean)" '<' "$darker"; }
xdotool mousemove $((bx + 524 + 39)) $((by + 114 + 12)) click 1
gui_check "测试 shows its result" gui_wait_for 15 result_shown
gui_check "the window still answers" gui_wait_for 5 sh -c "xwininfo -id $box | grep -q IsViewable"

xdotool mousemove $((bx + 524 + 39)) $((by + 260 + 14)) click 1
written() { gui_utf8 "$dir/Pagora.ini" | grep -qF "$1"; }
gui_check "保存 writes the typed rule" gui_wait_for 5 written '规则4=0|mine|^第.{1,3}章'

xdotool key Escape
gui_check "Esc closes the window" gui_wait_for 5 no_box
