#!/usr/bin/env bash
# Reading a book on a real display: a book given on the command line shows
# page 1 with its status line in Chinese text; a click on the right half turns
# to the next page and one on the left half back, and neither moves the
# window; a drag moves the window and then turns the page; the automatic turn with a 1-second interval turns pages
# by itself. Clicks land on text pixels: the page background lets them through.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 2 "$dir/长篇.txt"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no reset message
gui_start_reader "$dir" "$dir/长篇.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_check "the window title is the book's name" \
    gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx '长篇'"
sleep 0.5

gui_settled_shot "$GUI_TMP/page1.png"
status="$(gui_fraction "$GUI_TMP/page1.png" 200x14+6+6 black)"
gui_check "a status line is drawn ($status dark)" gui_compare "$status" '>' 0.03
body="$(gui_fraction "$GUI_TMP/page1.png" 360x400+20+40 black)"
gui_check "page text is drawn ($body dark)" gui_compare "$body" '>' 0.05

read -r wx0 wy0 < <(gui_window_xy)
read -r x y < <(gui_text_pixel 170x400+220+60) || gui_fail "no text in the right half"
xdotool mousemove "$x" "$y" click 1
sleep 0.7
gui_settled_shot "$GUI_TMP/page2.png"
differs() { ! gui_same_image "$1" "$2"; }
gui_check "a click on the right half shows another page" differs "$GUI_TMP/page1.png" "$GUI_TMP/page2.png"
read -r wx1 wy1 < <(gui_window_xy)
gui_check "a click leaves the window where it was" test "$wx1,$wy1" = "$wx0,$wy0"

read -r x y < <(gui_text_pixel 170x400+20+60) || gui_fail "no text in the left half"
xdotool mousemove "$x" "$y" click 1
sleep 0.7
gui_settled_shot "$GUI_TMP/back.png"
gui_check "a click on the left half goes back to page 1" gui_same_image "$GUI_TMP/page1.png" "$GUI_TMP/back.png"

# A drag from a text pixel in the right half: once the pointer has gone the
# drag distance the window follows it, and on release the page turns.
read -r x0 y0 < <(gui_window_xy)
read -r x y < <(gui_text_pixel 170x400+220+60) || gui_fail "no text to drag by"
gui_drag "$x" "$y"
sleep 0.7
read -r x1 y1 < <(gui_window_xy)
echo "window moved from ($x0, $y0) to ($x1, $y1)"
gui_check "the drag moved the window" test "$((x1 - x0))" -ge 60 -a "$((y1 - y0))" -ge 40
gui_settled_shot "$GUI_TMP/dragged.png"
gui_check "the drag then turned to page 2" gui_same_image "$GUI_TMP/page2.png" "$GUI_TMP/dragged.png"

# The automatic turn: 自动翻页 is the fourth item of the context menu.
read -r x y < <(gui_text_pixel 170x400+220+60) || gui_fail "no text to right-click"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 200 Down Down Down Down Return
has_box() { [ -n "$(gui_boxes)" ]; }
gui_check "the interval box opens" gui_wait_for 5 has_box
box="$(gui_boxes | head -n1)"
xdotool windowactivate --sync "$box" key ctrl+a type 1
xdotool key Return
sleep 0.3
gui_page_shot "$GUI_TMP/auto0.png"
sleep 2.6
gui_page_shot "$GUI_TMP/auto2.png"
gui_check "pages turn by themselves" differs "$GUI_TMP/auto0.png" "$GUI_TMP/auto2.png"
