#!/usr/bin/env bash
# The window's size and edge hiding on a real display under openbox:
# - 调整窗口, a move of the pointer and a click resize the window from its
#   bottom-right corner; Pagora.ini holds the new size and the next start
#   opens at it;
# - a window shrunk from outside keeps a minimum size, and grown back shows
#   its letters down to the bottom again;
# - a window at x = 0 slides to x = 2 - width once the pointer leaves it and
#   comes back at x = 0 when the pointer touches the strip (openbox keeps part
#   of a managed window on the screen: the exact places must be reached all
#   the same); the same at the top edge; afterwards it can be activated.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
gui_first_start "$dir"
sleep 0.5

geometry() { xdotool getwindowgeometry "$MAIN_WINDOW"; }
window_size() { geometry | sed -n 's/ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p'; }
at() { [ "$(gui_window_xy)" = "$1 $2" ]; }
sized() { [ "$(window_size)" = "$1 $2" ]; }
ini_value() { gui_utf8 "$dir/Pagora.ini" | tr -d '\r' | sed -n "s/^$1=//p"; }

# 调整窗口 is the fifth item of the context menu.
read -r x y < <(gui_text_pixel 200x100+12+12) || gui_fail "no text to right-click"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 150 Down Down Down Down Down Return
sleep 0.7
gui_check "the pointer is put on the bottom-right corner" \
    test "$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')" = "449 549"
xdotool mousemove 350 400
sleep 0.2
xdotool mousemove 349 449
sleep 0.3
xdotool click 1
gui_check "the window follows the corner to 300x400" gui_wait_for 5 sized 300 400
gui_check "窗口宽度 is stored" gui_wait_for 5 sh -c "[ \"\$(iconv -f CP936 -t UTF-8 '$dir/Pagora.ini' | tr -d '\r' | sed -n 's/^窗口宽度=//p')\" = 300 ]"
gui_check "窗口高度 is stored" test "$(ini_value 窗口高度)" = 400

# Shrunk from outside, then grown back.
xdotool windowsize "$MAIN_WINDOW" 400 10
sleep 0.7
read -r w h < <(window_size)
gui_check "a window shrunk to 10 px keeps 60 px ($w x $h)" test "$h" -ge 60
xdotool windowsize "$MAIN_WINDOW" 400 500
gui_check "it grows back" gui_wait_for 5 sized 400 500
sleep 0.7
read -r wx wy < <(gui_window_xy)
gui_screenshot "$GUI_TMP/grown.png"
low="$(gui_fraction "$GUI_TMP/grown.png" "380x150+$((wx + 10))+$((wy + 300))" black)"
gui_check "the help text is drawn down to the bottom again ($low)" gui_compare "$low" '>' 0.01

# Edge hiding at the left edge.
xdotool windowmove "$MAIN_WINDOW" 0 100
xdotool mousemove 700 400
gui_check "slides to x = -398 when the pointer is away" gui_wait_for 5 at -398 100
sleep 0.5
gui_check "and stays there" at -398 100
xdotool mousemove 0 300
gui_check "comes back to x = 0 when the pointer touches the strip" gui_wait_for 5 at 0 100
xdotool mousemove 0 50
sleep 0.5
gui_check "the pointer at x = 0 above the window hides nothing" at 0 100
xdotool mousemove 700 400
gui_check "slides away again" gui_wait_for 5 at -398 100
xdotool mousemove 1 200
gui_check "and back from x = 1" gui_wait_for 5 at 0 100

# The top edge, once the window has settled where it came back.
sleep 0.3
xdotool mousemove 50 400
xdotool windowmove "$MAIN_WINDOW" 300 0
xdotool mousemove 700 700
gui_check "slides to y = -498 at the top" gui_wait_for 5 at 300 -498
xdotool mousemove 500 1
gui_check "comes back to y = 0" gui_wait_for 5 at 300 0

# Sliding back takes no focus; managed again, the window manager activates
# it on demand and keeps it on top.
xev -geometry 200x200+600+300 >/dev/null 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 10 xdotool search --onlyvisible --name '^Event Tester$' ||
    gui_fail "the other window did not appear"
other="$(xdotool search --onlyvisible --name '^Event Tester$' | head -n1)"
xdotool windowactivate --sync "$other"
xdotool mousemove 700 700
gui_check "slides up again" gui_wait_for 5 at 300 -498
xdotool mousemove 500 1
gui_check "and back" gui_wait_for 5 at 300 0
sleep 0.3
# icewm activates every window it takes in, whatever the window asks
# (docs/desktops.md, Window managers).
if [ "${GUI_WM:-openbox}" = icewm ]; then
    echo "skipped under icewm: the other window keeps the focus"
else
    gui_check "the other window keeps the focus" test "$(xdotool getactivewindow)" = "$other"
fi
xdotool mousemove 600 400
sleep 0.3
xdotool windowactivate --sync "$MAIN_WINDOW"
gui_check "it can be activated" test "$(xdotool getactivewindow)" = "$MAIN_WINDOW"
gui_check "it is kept above other windows" \
    sh -c "xprop -id $MAIN_WINDOW _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"

# The next start opens at the stored size.
kill "$READER_PID"
wait "$READER_PID" || true
gui_start_reader "$dir"
MAIN_WINDOW="$(gui_main_window)"
gui_check "the next start opens at 300x400" gui_wait_for 5 sized 300 400
