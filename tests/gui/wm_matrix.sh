#!/usr/bin/env bash
# The reader under one window manager (GUI_WM, see lib.sh); .ci/run runs it
# under each window manager of the matrix. Under each:
# - the window keeps its size (a tiling window manager floats it);
# - the page is see-through: another program's window shows between the
#   letters, and a click there does not reach the reader;
# - the page looks the same while another window is active (no dimming), and
#   stays above the window just activated;
# - a click on a letter turns the page, a drag moves the window;
# - the Boss button and the Boss hotkey hide and show it;
# - pushed to the left or top edge it slides away and comes back where it
#   was, still above others;
# - 退出软件 saves the place in Bookmark.lst.
# A check that a window manager's own policy rules out is skipped with the
# reason printed (docs/desktops.md, Window managers).
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
wm="${GUI_WM:-openbox}"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 1 "$dir/book.txt"
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
gui_start_reader "$dir" "$dir/book.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_check "$wm: the book opens" \
    gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book"

# letters IMAGE OUT: the page's black letters alone, away from the edges
# where the other window's own bar and title show.
letters() { convert "$1" -crop 340x400+40+60 +repage -fill white +opaque black "$2"; }
skip() { echo "skipped under $wm: $*"; }
sized() { xdotool getwindowgeometry "$MAIN_WINDOW" | grep -q 'Geometry: 400x500'; }
gui_check "$wm: the window keeps its 400x500" gui_wait_for 5 sized
above() { xprop -id "$MAIN_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
gui_check "$wm: the window is kept above others" gui_wait_for 5 above

# Another program's window under the reader's page.
xdotool windowmove "$MAIN_WINDOW" 100 100 || true
gui_wait_for 5 sh -c "xdotool getwindowgeometry $MAIN_WINDOW | grep -q 'Position: 100,100'" ||
    gui_fail "$wm: the window does not move to 100,100"
xmessage -geometry 500x600+100+100 -bg white "another program" >/dev/null 2>&1 &
GUI_PIDS+=($!)
OTHER_WINDOW=""
gui_wait_for 20 sh -c "xdotool search --onlyvisible --class '^Xmessage$'" ||
    gui_fail "$wm: xmessage did not show"
OTHER_WINDOW="$(xdotool search --onlyvisible --classname '^xmessage$' | head -n1)"
xdotool windowmove "$OTHER_WINDOW" 100 100 || true
# A third program, away from the page, holds the focus while what lies below
# the page is captured: the window below is then inactive in both pictures
# (a compositor may dim inactive windows).
xmessage -name third -geometry 120x40+800+600 "third" >/dev/null 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 20 sh -c "xdotool search --onlyvisible --classname '^third$'" ||
    gui_fail "$wm: the third program did not show"
THIRD_WINDOW="$(xdotool search --onlyvisible --classname '^third$' | head -n1)"

xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || true
gui_settled_shot "$GUI_TMP/active.png"
# What lies below the page: the same place with the reader hidden by the
# Boss mouse button, a middle click anywhere (a compositor may paint no
# desktop, or dim the other window).
shown() { xwininfo -id "$MAIN_WINDOW" | grep -q 'Map State: IsViewable'; }
hidden() { ! shown; }
xdotool mousemove 900 20 click 2
gui_check "$wm: the Boss button hides the reader" gui_wait_for 5 hidden
xdotool windowactivate "$THIRD_WINDOW" 2>/dev/null || true
sleep 0.3
settled_below() {
    local tries=20
    while [ "$tries" -gt 0 ]; do
        gui_screenshot "$GUI_TMP/full.png"
        convert "$GUI_TMP/full.png" -crop 400x500+100+100 +repage "$GUI_TMP/below2.png"
        [ -f "$GUI_TMP/below.png" ] && gui_same_image "$GUI_TMP/below.png" "$GUI_TMP/below2.png" && return 0
        mv "$GUI_TMP/below2.png" "$GUI_TMP/below.png"
        sleep 0.3
        tries=$((tries - 1))
    done
}
settled_below
xdotool click 2
gui_check "$wm: and shows it again" gui_wait_for 5 shown
# See-through: apart from the letters, the page shows what lies below.
differ="$(compare -metric AE "$GUI_TMP/active.png" "$GUI_TMP/below.png" null: 2>&1)" || true
dark="$(gui_fraction "$GUI_TMP/active.png" 360x400+20+60 black)"
gui_check "$wm: the page is see-through ($differ of 200000 pixels differ from what is below, $dark black)" \
    sh -c "awk -v n=$differ -v d=$dark 'BEGIN { exit !(n < 0.4 * 200000 && d > 0.02) }'"

# A gap between the letters: a 9x9 square without a letter's pixel.
gap=""
for y in 260 300 340 380 420; do
    for x in 70 110 150 190 230 270 310 350; do
        if [ "$(gui_fraction "$GUI_TMP/active.png" "9x9+$((x - 4))+$((y - 4))" black)" = 0 ]; then
            gap="$((100 + x)) $((100 + y))"
            break 2
        fi
    done
done
[ -n "$gap" ] || gui_fail "$wm: no gap between the letters"
xdotool mousemove ${gap} click 1
sleep 0.5
gui_settled_shot "$GUI_TMP/clicked.png"
letters "$GUI_TMP/active.png" "$GUI_TMP/active-letters.png"
letters "$GUI_TMP/clicked.png" "$GUI_TMP/clicked-letters.png"
gui_check "$wm: a click between the letters does not reach the reader (no page turn)" \
    gui_same_image "$GUI_TMP/active-letters.png" "$GUI_TMP/clicked-letters.png"
xdotool windowactivate "$OTHER_WINDOW" 2>/dev/null || true
gui_check "$wm: the window below can be activated" \
    gui_wait_for 5 sh -c "[ \"\$(xdotool getactivewindow)\" = $OTHER_WINDOW ]"
# The letters stay as they were (not dimmed) while the other window is
# active, and above it.
gui_settled_shot "$GUI_TMP/inactive.png"
letters "$GUI_TMP/inactive.png" "$GUI_TMP/inactive-letters.png"
gui_check "$wm: the page looks the same while another window is active, above it" \
    gui_same_image "$GUI_TMP/active-letters.png" "$GUI_TMP/inactive-letters.png"

# A click on a letter of the right half turns the page.
read -r x y < <(gui_find_pixel "$GUI_TMP/inactive.png" 140x300+220+100 '#000000') ||
    gui_fail "$wm: no letter in the right half"
xdotool mousemove $((100 + x)) $((100 + y)) click 1
turned() {
    gui_page_shot "$GUI_TMP/turned.png"
    ! gui_same_image "$GUI_TMP/inactive.png" "$GUI_TMP/turned.png"
}
gui_check "$wm: a click on a letter turns the page" gui_wait_for 5 turned

# A drag from a letter moves the window.
gui_settled_shot "$GUI_TMP/page2.png"
read -r x y < <(gui_find_pixel "$GUI_TMP/page2.png" 140x300+40+100 '#000000') ||
    gui_fail "$wm: no letter in the left half"
x=$((100 + x)) y=$((100 + y))
echo "drag from $x $y"
gui_drag "$x" "$y"
moved() {
    local wx wy
    read -r wx wy < <(gui_window_xy)
    [ "$wx" -ge 160 ] && [ "$wy" -ge 140 ]
}
gui_wait_for 5 moved || true
gui_check "$wm: a drag moves the window (from 100 100 to $(gui_window_xy))" moved
# mutter may start its move of a quick drag late and keep it going after the
# release (the window stops short of the pointer and mutter keeps the
# keyboard, so no hotkey arrives): a click ends it where it is.
if [ "$wm" = mutter ]; then
    xdotool click 1
    sleep 0.5
fi

# The Boss hotkey.
xdotool key grave
gui_check "$wm: the Boss hotkey hides the reader" gui_wait_for 5 hidden
xdotool key grave
gui_check "$wm: and shows it again" gui_wait_for 5 shown
gui_check "$wm: still above others" gui_wait_for 5 above

# Edge hiding at the left edge.
xdotool mousemove 900 700
xdotool windowmove "$MAIN_WINDOW" 0 100
at() { [ "$(gui_window_xy)" = "$1 $2" ]; }
# move_to X Y: moves the window there until it stays: for a moment after a
# window manager takes the window back from the edge, the reader asks again
# for the place it wanted, over a move of the test's.
move_to() { xdotool windowmove "$MAIN_WINDOW" "$1" "$2" && sleep 0.3 && at "$1" "$2"; }
# at_within SECONDS WHAT X Y: passes when the window reaches X,Y in time,
# else fails saying where it is.
at_within() {
    if gui_wait_for "$1" at "$3" "$4"; then gui_pass "$2"; else gui_fail "$2 (it is at $(gui_window_xy))"; fi
}
at_within 5 "$wm: slides to x = -398 when the pointer is away" -398 100
xdotool mousemove 0 300
at_within 5 "$wm: comes back to x = 0 when the pointer touches the strip" 0 100
gui_check "$wm: still above others after coming back" gui_wait_for 5 above
# The top edge: the window comes back where it was, not where the window
# manager would place it. It is moved there before the pointer leaves: with
# the pointer away first, it would slide away at the left again, racing the
# move.
sleep 1  # the window settles where it came back (see move_to)
xdotool windowmove "$MAIN_WINDOW" 300 0
xdotool mousemove 900 700
at_within 10 "$wm: slides to y = -498 at the top" 300 -498
xdotool mousemove 500 1
at_within 10 "$wm: comes back to 300,0" 300 0
gui_wait_for 5 move_to 100 100 || gui_fail "$wm: the window does not move back to 100,100 (it is at $(gui_window_xy))"
xdotool windowactivate "$OTHER_WINDOW" 2>/dev/null || true
xdotool windowmove "$OTHER_WINDOW" 100 100 || true
letters_on_top() {
    gui_page_shot "$GUI_TMP/over.png"
    gui_compare "$(gui_fraction "$GUI_TMP/over.png" 360x400+20+60 black)" '>' 0.02
}
gui_check "$wm: stays above the window just activated" gui_wait_for 5 letters_on_top

# 退出软件 keeps the place.
read -r x y < <(gui_text_pixel 200x300+150+100) || gui_fail "$wm: no text to right-click"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 150 Up Return
gui_check "$wm: the reader ends" gui_wait_for 10 sh -c "! kill -0 $READER_PID"
code=0
wait "$READER_PID" || code=$?
gui_check "$wm: with exit code 0 (got $code)" test "$code" = 0
gui_check "$wm: Bookmark.lst holds the book's place" \
    sh -c "gui_utf8() { iconv -f CP936 -t UTF-8 \"\$1\"; }; iconv -f CP936 -t UTF-8 '$dir/Bookmark.lst' | grep -q book"
