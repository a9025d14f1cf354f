#!/usr/bin/env bash
# The tray icon on a real display, with trayer as the system tray: the reader
# starts and runs without a tray and says nothing; once a tray appears the
# icon (our own, dark with light pages) is in it; hovering shows its tip; a
# left click shows a reader hidden by the Boss key (whole on the screen, also
# one slid away at an edge); a right click opens the
# context menu 右键菜单; the menu's 退出软件 ends the
# reader, taking the icon away.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
# icewm's task bar is a tray of its own, there from the start.
if [ "${GUI_WM:-openbox}" = icewm ]; then
    echo "skipped under icewm: it brings its own tray"
    exit 0
fi

dir="$GUI_TMP/run"
mkdir -p "$dir"
# The reset defaults (the Boss key is the back quote), so no reset message.
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
gui_start_reader "$dir"
MAIN_WINDOW="$(gui_main_window)"
sleep 1
gui_check "without a tray the reader runs" kill -0 "$READER_PID"
gui_check "and says nothing" test ! -s "$dir/reader.log"

# A tray at the bottom-right corner of the screen.
trayer --edge bottom --align right --widthtype pixel --width 120 --heighttype pixel \
    --height 32 --SetDockType true >"$GUI_TMP/trayer.log" 2>&1 &
GUI_PIDS+=($!)
tray_area="120x32+904+736"
has_icon() {
    gui_screenshot "$GUI_TMP/tray.png"
    gui_compare "$(gui_fraction "$GUI_TMP/tray.png" "$tray_area" '#303536')" '>' 0.02
}
gui_check "the icon appears in the tray" gui_wait_for 10 has_icon
read -r ix iy < <(gui_find_pixel "$GUI_TMP/tray.png" "$tray_area" '#303536') ||
    gui_fail "no icon pixel"

xdotool mousemove "$((ix + 4))" "$((iy + 4))"
gui_check "hovering shows the tip" gui_wait_for 5 sh -c \
    "for w in \$(xdotool search --onlyvisible --class '^Pagora$'); do xprop -id \$w _NET_WM_WINDOW_TYPE | grep -q TOOLTIP && exit 0; done; exit 1"

main_shown() { gui_pagora_windows | grep -qx "$MAIN_WINDOW"; }
main_hidden() { ! main_shown; }
xdotool key --clearmodifiers grave
gui_check "the Boss key hides the reader" gui_wait_for 5 main_hidden
xdotool mousemove "$((ix + 4))" "$((iy + 4))" click 1
gui_check "a left click on the icon shows it again" gui_wait_for 5 main_shown

# Slid away at the top, hidden by the Boss key, shown from the tray: whole on
# the screen. (Shown, it stays until the pointer has been on it.)
at() { [ "$(gui_window_xy)" = "$1 $2" ]; }
read -r wx wy < <(gui_window_xy)
xdotool mousemove $((wx + 200)) $((wy + 250)) sleep 0.5 mousemove 600 600
xdotool windowmove "$MAIN_WINDOW" 200 0
gui_wait_for 5 at 200 -498 || gui_fail "the window did not slide away at the top: $(gui_window_xy)"
xdotool key --clearmodifiers grave
gui_wait_for 5 main_hidden || gui_fail "the Boss key does not hide the slid-away reader"
xdotool mousemove "$((ix + 4))" "$((iy + 4))" click 1
gui_check "docked at the top, hidden and shown from the tray, it is whole on the screen" \
    gui_wait_for 5 at 200 0

# The menu: a window of ours besides the main window, over 150 pixels high.
menu_open() {
    local w h
    for w in $(gui_pagora_windows); do
        [ "$w" = "$MAIN_WINDOW" ] && continue
        h="$(xdotool getwindowgeometry "$w" | sed -n 's/ *Geometry: [0-9]*x\([0-9]*\).*/\1/p')"
        [ "${h:-0}" -gt 150 ] && return 0
    done
    return 1
}
xdotool click 3
gui_check "a right click opens the context menu" gui_wait_for 5 menu_open
sleep 0.3
xdotool key --delay 150 Up Return  # 退出软件
gui_check "its 退出软件 ends the reader" gui_wait_for 10 sh -c "! kill -0 $READER_PID"
sleep 0.5
gui_screenshot "$GUI_TMP/after.png"
gui_check "the icon is gone from the tray" \
    gui_compare "$(gui_fraction "$GUI_TMP/after.png" "$tray_area" '#303536')" '<' 0.02
