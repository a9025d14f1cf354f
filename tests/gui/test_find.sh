#!/usr/bin/env bash
# Finding a name on a real display: in a generated novel with one line that
# names "Zephyrine" half way through, Ctrl+F on the reader opens the 查找 box;
# the name typed in lower case there lists its one result in the side panel;
# a double click on the row jumps to its page, the menu's 查找 opens the same
# box, and leaving the reader keeps that page (its automatic bookmark is half
# way).
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 1 "$GUI_TMP/made.txt" --classical
lines="$(wc -l <"$GUI_TMP/made.txt")"
{
    head -n "$((lines / 2))" "$GUI_TMP/made.txt"
    printf 'Zephyrine\r\n'
    tail -n "+$((lines / 2 + 1))" "$GUI_TMP/made.txt"
} >"$dir/长篇.txt"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no reset message
gui_start_reader "$dir" "$dir/长篇.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_check "the book opens" \
    gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx '长篇'"
sleep 0.7

read -r wx wy < <(gui_window_xy)
shot() { gui_screenshot "$GUI_TMP/full.png"; }
panel_share() { gui_fraction "$GUI_TMP/full.png" "200x450+$((wx + 6))+$((wy + 20))" '#333333'; }
has_box() { [ -n "$(gui_boxes)" ]; }
no_box() { [ -z "$(gui_boxes)" ]; }

shot
gui_check "the panel is hidden at start" gui_compare "$(panel_share)" '<' 0.05

xdotool windowactivate --sync "$MAIN_WINDOW" key --clearmodifiers ctrl+f
gui_check "Ctrl+F opens the 查找 box" gui_wait_for 5 has_box
box="$(gui_boxes | head -n1)"
xdotool windowactivate --sync "$box" type --delay 50 zephyrine
xdotool key --clearmodifiers Return
gui_check "the box closes" gui_wait_for 5 no_box
sleep 1
shot
share="$(panel_share)"
gui_check "the results show in the panel ($share of it dark grey)" gui_compare "$share" '>' 0.5
gui_check "its one row is light grey" \
    gui_find_pixel "$GUI_TMP/full.png" "180x16+$((wx + 6))+$((wy + 20))" '#ECECEC'

row_x=$((wx + 6 + 100)) row_y=$((wy + 20 + 8))
xdotool mousemove "$((row_x - 20))" "$row_y" sleep 0.2 mousemove "$row_x" "$row_y"
sleep 0.3
xdotool click --repeat 2 --delay 80 1
sleep 1
shot
gui_check "the double click hides the panel" gui_compare "$(panel_share)" '<' 0.05

# 查找 stands just above 退出软件 (the last item) and opens the same box.
read -r x y < <(gui_text_pixel 170x400+220+60) || gui_fail "no text on the page"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 200 Up Up Return
gui_check "the menu's 查找 opens the box" gui_wait_for 5 has_box
xdotool windowactivate --sync "$(gui_boxes | head -n1)" key --clearmodifiers Escape
gui_check "Esc closes it" gui_wait_for 5 no_box

# Leaving through 退出软件 (the last item) records the page shown.
read -r x y < <(gui_text_pixel 170x400+220+60) || gui_fail "no text on the page"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 200 Up Return
gone() { ! kill -0 "$READER_PID" 2>/dev/null; }
gui_check "the reader ends" gui_wait_for 10 gone
progress="$(gui_utf8 "$dir/Bookmark.lst" | sed -n 's/^\.\.\.\([0-9.]*\)%|:|A .*/\1/p' | tail -n1)"
gui_check "the page kept is the name's, half way ($progress %)" \
    sh -c "[ -n '$progress' ] && awk 'BEGIN { exit !($progress > 45 && $progress < 55) }'"
