#!/usr/bin/env bash
# Books whose file names code page 936 cannot write, on a real display: a
# Korean name given on the command line opens with its page, its status line
# and the name as the window title; a dropped file whose name holds a byte
# that is not UTF-8 (as old archives have) opens too, its title showing U+FFFD
# for that byte.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
DRAG_SOURCE="$(realpath "$3")"

dir="$GUI_TMP/run"
mkdir -p "$dir/books"
"$MAKE_BOOK" 0.2 "$dir/books/한국어.txt"
latin1="$dir/books/caf"$'\xe9'".txt"
"$MAKE_BOOK" 0.2 "$latin1" --utf8
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no reset message
gui_start_reader "$dir" "$dir/books/한국어.txt"
MAIN_WINDOW="$(gui_main_window)"

title_is() { [ "$(xdotool getwindowname "$MAIN_WINDOW")" = "$1" ]; }
no_box() { [ -z "$(gui_boxes)" ]; }
window_xy() { xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'; }
page_shot() {
    read -r wx wy < <(window_xy)
    gui_screenshot "$GUI_TMP/full.png"
    convert "$GUI_TMP/full.png" -crop "400x500+$wx+$wy" +repage "$1"
}

gui_check "the Korean name is the window title" gui_wait_for 20 title_is 한국어
sleep 0.5
gui_check "no failure message" no_box
page_shot "$GUI_TMP/korean.png"
status="$(gui_fraction "$GUI_TMP/korean.png" 200x14+6+6 black)"
gui_check "a status line is drawn ($status dark)" gui_compare "$status" '>' 0.03
body="$(gui_fraction "$GUI_TMP/korean.png" 360x400+20+40 black)"
gui_check "page text is drawn ($body dark)" gui_compare "$body" '>' 0.05

# A real drag from another program onto a text pixel of the page.
"$DRAG_SOURCE" "$latin1" >/dev/null 2>&1 &
GUI_PIDS+=("$!")
gui_wait_for 10 xdotool search --onlyvisible --name '^drag-source$' ||
    gui_fail "the drag source did not appear"
sleep 0.3
gui_screenshot "$GUI_TMP/full.png"
read -r x y < <(gui_find_pixel "$GUI_TMP/full.png" 300x300+80+120 '#000000') ||
    gui_fail "no text to drop on"
xdotool mousemove 660 140 mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove "$((660 + (x - 660) * step / 8))" "$((140 + (y - 140) * step / 8))"
    sleep 0.15
done
sleep 0.4  # let the drop target answer the last position first
xdotool mouseup 1
gui_check "the dropped caf<E9>.txt opens, titled caf<U+FFFD>" gui_wait_for 10 title_is "caf�"
sleep 0.5
gui_check "no failure message after the drop" no_box
page_shot "$GUI_TMP/latin1.png"
body="$(gui_fraction "$GUI_TMP/latin1.png" 360x400+20+40 black)"
gui_check "its page text is drawn ($body dark)" gui_compare "$body" '>' 0.05
