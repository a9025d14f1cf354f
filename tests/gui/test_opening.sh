#!/usr/bin/env bash
# Opening books on a real display: through the context menu and the real
# open-file dialog (typing the path), by a real drag and drop from another
# program, and a dropped file that is no .txt getting the failure message.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
DRAG_SOURCE="$(realpath "$3")"

dir="$GUI_TMP/run"
mkdir -p "$dir/books"
"$MAKE_BOOK" 0.2 "$dir/books/first.txt"
"$MAKE_BOOK" 0.2 "$dir/books/dropped.TXT" --utf8
cp "$dir/books/first.txt" "$dir/books/notes.txt.bak"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no reset message
gui_start_reader "$dir"
MAIN_WINDOW="$(gui_main_window)"
sleep 0.5

title_is() { [ "$(xdotool getwindowname "$MAIN_WINDOW")" = "$1" ]; }
has_box() { [ -n "$(gui_boxes)" ]; }
no_box() { [ -z "$(gui_boxes)" ]; }
text_pixel() {
    gui_screenshot "$GUI_TMP/full.png"
    gui_find_pixel "$GUI_TMP/full.png" 300x300+80+120 '#000000'
}

# 打开小说, the first item of the context menu, then the path typed into the dialog.
read -r x y < <(text_pixel) || gui_fail "no text on the title page"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 200 Down Return
gui_check "the open-file dialog opens" gui_wait_for 5 has_box
dialog="$(gui_boxes | head -n1)"
gui_check "its title is 请选择文件：" test "$(xdotool getwindowname "$dialog")" = "请选择文件："
xdotool windowactivate --sync "$dialog" key ctrl+a
xdotool type --delay 20 "$dir/books/first.txt"
xdotool key Return
gui_check "the chosen book opens" gui_wait_for 10 title_is first
gui_check "the dialog is gone" gui_wait_for 5 no_box

# A real drag from another program onto a text pixel of the page.
drag_to_reader() {
    "$DRAG_SOURCE" "$1" >/dev/null 2>&1 &
    local source_pid=$!
    GUI_PIDS+=("$source_pid")
    gui_wait_for 10 xdotool search --onlyvisible --name '^drag-source$' ||
        gui_fail "the drag source did not appear"
    sleep 0.3
    read -r x y < <(text_pixel) || gui_fail "no text to drop on"
    xdotool mousemove 660 140 mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove "$((660 + (x - 660) * step / 8))" "$((140 + (y - 140) * step / 8))"
        sleep 0.15
    done
    sleep 0.4  # let the drop target answer the last position first
    xdotool mouseup 1
    sleep 0.5
    kill "$source_pid" 2>/dev/null || true
    wait "$source_pid" 2>/dev/null || true
    gui_wait_for 5 sh -c "! xdotool search --onlyvisible --name '^drag-source$'" || true
}

drag_to_reader "$dir/books/dropped.TXT"
gui_check "a dropped .TXT file opens" gui_wait_for 10 title_is dropped

drag_to_reader "$dir/books/notes.txt.bak"
gui_check "a dropped .txt.bak gets the failure message" gui_wait_for 5 has_box
box="$(gui_boxes | head -n1)"
gui_check "titled Error" test "$(xdotool getwindowname "$box")" = "Error"
xdotool windowactivate --sync "$box" key Return
gui_check "the message closes" gui_wait_for 5 no_box
gui_check "the open book stays" title_is dropped
