#!/usr/bin/env bash
# Hotkeys and the desktop mouse on a real display, with another program's
# window in front: Alt+2 and Alt+1 turn pages, the back-quote key hides and
# shows the reader (Caps Lock on or off), a combination another program holds stays silent while
# the others work, a middle click anywhere toggles the reader once per half
# second, and wheel notches turn pages only while the reader is active.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
GRAB_KEY="$(realpath "$4")"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 2 "$dir/book.txt"
# The reset defaults, so no reset message waits at start.
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
gui_utf8 "$dir/Pagora.ini" | grep -q '字符键_下一页=50' || gui_fail "the settings file was not written"

# Another program holds Alt+3 (the transparency hotkey) before the reader starts.
"$GRAB_KEY" 0x33 8 >"$GUI_TMP/grab.log" 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 5 grep -q grabbed "$GUI_TMP/grab.log" || gui_fail "grab-key: $(cat "$GUI_TMP/grab.log")"

gui_start_reader "$dir" "$dir/book.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book" || gui_fail "no book"
sleep 0.5

gui_start_other_program
other="$OTHER_WINDOW"
active_is_other() { [ "$(xdotool getactivewindow)" = "$other" ]; }
gui_check "another program is active" gui_wait_for 5 active_is_other

differs() { ! gui_same_image "$1" "$2"; }
mapped() { xwininfo -id "$MAIN_WINDOW" | grep -q 'IsViewable'; }
unmapped() { ! mapped; }

gui_settled_shot "$GUI_TMP/page1.png"
xdotool key alt+2
sleep 0.3
gui_settled_shot "$GUI_TMP/page2.png"
gui_check "Alt+2 turns to the next page while another program is active" \
    differs "$GUI_TMP/page1.png" "$GUI_TMP/page2.png"
gui_check "the other program keeps the focus" active_is_other
xdotool key alt+1
sleep 0.3
gui_settled_shot "$GUI_TMP/back.png"
gui_check "Alt+1 turns back" gui_same_image "$GUI_TMP/page1.png" "$GUI_TMP/back.png"

xdotool key grave
gui_check "the back-quote key hides the reader" gui_wait_for 3 unmapped
xdotool key grave
gui_check "pressed again it shows the reader" gui_wait_for 3 mapped
sleep 0.3
xdotool key Caps_Lock
xdotool key grave
gui_check "with Caps Lock on it still hides the reader" gui_wait_for 3 unmapped
xdotool key grave Caps_Lock
gui_check "and shows it" gui_wait_for 3 mapped
sleep 0.3

# Alt+3 belongs to the other program: the reader stays as it is. The
# screen is compared with itself just before, not with the first page: the
# keyed-out page shows what lies below, and that may have changed (the
# window manager repaints frames as the focus moves).
gui_settled_shot "$GUI_TMP/before-alt3.png"
xdotool key alt+3
sleep 0.3
gui_settled_shot "$GUI_TMP/after-alt3.png"
gui_check "a combination held by another program is silent" \
    gui_same_image "$GUI_TMP/before-alt3.png" "$GUI_TMP/after-alt3.png"

# The middle button, clicked over the other program: one toggle per half second.
xdotool mousemove 700 500 click 2
gui_check "a middle click anywhere hides the reader" gui_wait_for 3 unmapped
sleep 0.7
xdotool click --repeat 2 --delay 60 2
stays_mapped() { gui_wait_for 3 mapped && sleep 1 && mapped; }
gui_check "two middle clicks within 500 ms toggle it once" stays_mapped

# The wheel turns pages only while the reader is the active window. xfwm4
# makes the window under a notch the active one, and a notch over its
# desktop changes the workspace (docs/desktops.md, Window managers): nothing to see.
if [ "${GUI_WM:-openbox}" = xfwm4 ]; then
    echo "skipped under xfwm4: the wheel notches"
    exit 0
fi
activate_other() { xdotool windowactivate --sync "$other" >/dev/null 2>&1; active_is_other; }
gui_wait_for 5 activate_other || gui_fail "the other program did not come to the front"
read -r wx wy < <(gui_window_xy)
xdotool mousemove $((wx + 200)) $((wy + 250)) click 5
sleep 0.3
gui_settled_shot "$GUI_TMP/wheel-other.png"
gui_check "a wheel notch with another program active turns no page" \
    gui_same_image "$GUI_TMP/page1.png" "$GUI_TMP/wheel-other.png"
xdotool windowactivate "$MAIN_WINDOW" 2>/dev/null || true
active_is_main() { [ "$(xdotool getactivewindow)" = "$MAIN_WINDOW" ]; }
gui_check "the reader becomes active" gui_wait_for 5 active_is_main
xdotool mousemove 700 500 click 5
sleep 0.3
gui_settled_shot "$GUI_TMP/wheel-next.png"
gui_check "a notch toward the user turns to the next page, wherever the pointer is" \
    gui_same_image "$GUI_TMP/page2.png" "$GUI_TMP/wheel-next.png"
xdotool click 4
sleep 0.3
gui_settled_shot "$GUI_TMP/wheel-back.png"
gui_check "a notch away turns back" gui_same_image "$GUI_TMP/page1.png" "$GUI_TMP/wheel-back.png"
