#!/usr/bin/env bash
# A reader in a Wayland session whose desktop binds no shortcuts, pretended on
# Xvfb as test_portal does (without a session bus, so the X grabs serve):
# - the first hide by the back-quote key's X grab says once how to bring the
#   reader back; a second start, with or without a book, shows it again;
# - hidden at an edge, the strip left on the screen takes the pointer (there
#   X sees the pointer only over X windows): the window's shape covers it.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
export WAYLAND_DISPLAY=wayland-pretended XDG_SESSION_TYPE=wayland
export DBUS_SESSION_BUS_ADDRESS="unix:path=$GUI_TMP/no-bus-here"

dir="$GUI_TMP/run"
mkdir -p "$dir"
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
gui_start_reader "$dir"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 10 grep -q "no session bus" "$dir/reader.log" || gui_fail "no fallback to the X hotkeys"

mapped() { xwininfo -id "$MAIN_WINDOW" | grep -q IsViewable; }
unmapped() { ! mapped; }
box() { [ -n "$(gui_boxes)" ]; }
again() { (cd "$dir" && ./pagora "$@") >>"$dir/again.log" 2>&1; }

xdotool key grave
gui_check "the back-quote key hides the reader" gui_wait_for 3 unmapped
gui_check "and a note says how to bring it back" gui_wait_for 5 box
xdotool key Return
gui_wait_for 5 eval '! box' || gui_fail "the note did not close"
again
gui_check "a second start shows the hidden reader" gui_wait_for 5 mapped
xdotool key grave
gui_wait_for 3 unmapped || gui_fail "not hidden again"
sleep 1
gui_check "the note comes once" eval '! box'
"$MAKE_BOOK" 1 "$GUI_TMP/book.txt" >/dev/null
again "$GUI_TMP/book.txt"
gui_check "a start with a book shows it too" gui_wait_for 5 mapped

# The edge: the bounding shape (there is no compositor) is what takes the
# pointer; hidden, it reaches the window's right edge, which no letter does.
right_of_shape() {
    xwininfo -id "$MAIN_WINDOW" -shape |
        sed -n 's/.*indow shape extents: *\([0-9]*\)x[0-9]*+\([-0-9]*\)+.*/\1 \2/p' |
        head -n1 | awk '{ print $1 + $2 }'
}
width() { xwininfo -id "$MAIN_WINDOW" | sed -n 's/ *Width: //p'; }
at() { [ "$(gui_window_xy)" = "$1 $2" ]; }
sleep 0.5
xdotool windowmove "$MAIN_WINDOW" 0 100
# Shown again, it slides away only once the pointer has been on it.
xdotool mousemove 200 300
sleep 0.3
xdotool mousemove 700 400
gui_wait_for 5 at "$((2 - $(width)))" 100 || gui_fail "not hidden at the left edge"
gui_check "hidden, the strip takes the pointer ($(right_of_shape) of $(width))" \
    gui_wait_for 3 eval '[ "$(right_of_shape)" = "$(width)" ]'
xdotool mousemove 1 300
gui_check "a touch brings it back" gui_wait_for 5 at 0 100
gui_check "where the strip no longer takes the pointer" \
    gui_wait_for 3 eval '[ "$(right_of_shape)" -lt "$(width)" ]'
