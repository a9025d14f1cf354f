#!/usr/bin/env bash
# The bookmark history on a real display: a prepared Bookmark.lst names a
# generated book; a press on the title page's top-left corner shows the
# history over the page, the mouse over the bookmark row lights it, a double
# click on it opens the book at its progress (half way), 增加书签 -> OK writes
# a manual entry, and leaving through the menu records the place left.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
book="$dir/$(printf '\xc2\xc3\xcd\xbe' | iconv -f CP936 -t UTF-8).txt"  # 旅途.txt
"$MAKE_BOOK" 1 "$book"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no reset message
name_cp936="$(printf '%s' "$book" | iconv -f UTF-8 -t CP936)"
printf '\xc2\xc3\xcd\xbe|:|%s\r\n...50%%|:|A 1-1 0:0:0\r\n' "$name_cp936" >"$dir/Bookmark.lst"
cp "$dir/Bookmark.lst" "$GUI_TMP/prepared.lst"
gui_start_reader "$dir"
MAIN_WINDOW="$(gui_main_window)"
sleep 0.7

window_xy() { xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'; }
read -r wx wy < <(window_xy)
shot() { gui_screenshot "$GUI_TMP/full.png"; }
panel_share() { gui_fraction "$GUI_TMP/full.png" "200x450+$((wx + 6))+$((wy + 20))" '#333333'; }
# A text pixel of the page in the canvas rectangle WxH+X+Y.
text_pixel() {
    shot
    local w="${1%%x*}" rest="${1#*x}"
    local h="${rest%%+*}" xy="${rest#*+}"
    gui_find_pixel "$GUI_TMP/full.png" "${w}x${h}+$((wx + ${xy%+*}))+$((wy + ${xy#*+}))" '#000000'
}
# The progress of the data line of the entry's kind ("A" or "M"), or nothing.
progress_of() { gui_utf8 "$dir/Bookmark.lst" | sed -n "s/^\.\.\.\([0-9.]*\)%|:|$1 .*/\1/p"; }
near_half() { local p; p="$(progress_of "$1")"; [ -n "$p" ] && gui_compare "$p" '>' 49 && gui_compare "$p" '<' 51; }
has_box() { [ -n "$(gui_boxes)" ]; }

shot
gui_check "the panel is hidden at start" gui_compare "$(panel_share)" '<' 0.05
gui_check "start-up left the history file as it was" cmp -s "$GUI_TMP/prepared.lst" "$dir/Bookmark.lst"

# The corner: a text pixel of the banner within the top-left 30 × 30 pixels.
read -r x y < <(text_pixel 18x18+12+12) || gui_fail "no banner pixel in the corner"
xdotool mousemove "$x" "$y" click 1
sleep 0.7
shot
share="$(panel_share)"
gui_check "the corner shows the panel ($share of it dark grey)" gui_compare "$share" '>' 0.8
gui_check "the book's group row is yellow" \
    gui_find_pixel "$GUI_TMP/full.png" "180x16+$((wx + 6))+$((wy + 20))" '#FFFF00'
gui_check "its bookmark row is light grey" \
    gui_find_pixel "$GUI_TMP/full.png" "180x16+$((wx + 6))+$((wy + 36))" '#ECECEC'

# The mouse over the bookmark row (the box's second row, y 16..31) lights it.
row_x=$((wx + 6 + 190)) row_y=$((wy + 20 + 24))
xdotool mousemove "$((row_x - 20))" "$row_y" sleep 0.2 mousemove "$row_x" "$row_y"
sleep 0.5
shot
lit="$(gui_pixel "$GUI_TMP/full.png" "$row_x" "$row_y")"
blue_over_red() { [ $((16#${lit:5:2})) -gt $((16#${lit:1:2} + 40)) ]; }
gui_check "the highlight lies over the bookmark row ($lit)" blue_over_red

xdotool click --repeat 2 --delay 80 1
title_is() { [ "$(xdotool getwindowname "$MAIN_WINDOW")" = "$1" ]; }
gui_check "a double click opens the bookmark's book" gui_wait_for 15 title_is 旅途
sleep 1.5  # the page comes after a second of waiting
shot
gui_check "the panel is hidden again" gui_compare "$(panel_share)" '<' 0.05

# 增加书签: 阅读书签 (the second item) opens its submenu, whose first item it is.
read -r x y < <(text_pixel 170x400+220+60) || gui_fail "no text on the page"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 200 Down Down Right Return
gui_check "the question opens" gui_wait_for 5 has_box
xdotool windowactivate --sync "$(gui_boxes | head -n1)" key --clearmodifiers Return
gui_check "OK writes a manual entry at the bookmark's place" gui_wait_for 5 near_half M

# Leaving through 退出软件 (the last item) records where the reader was.
read -r x y < <(text_pixel 170x400+220+60) || gui_fail "no text on the page"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 200 Up Return
gone() { ! kill -0 "$READER_PID" 2>/dev/null; }
gui_check "the reader ends" gui_wait_for 10 gone
gui_check "the automatic bookmark at exit is half way too" near_half A
gui_check "one entry for the book" test "$(grep -c '|:|' "$dir/Bookmark.lst")" = 2
