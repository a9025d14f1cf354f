#!/usr/bin/env bash
# The transparency hotkey on a real display, without a compositor: Alt+3 (its
# default) makes the whole reader invisible and lets every click through to
# the window below; Alt+3 again brings the letters and their clicks back.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
# The reset defaults, so no reset message waits at start.
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
gui_start_reader "$dir"
MAIN_WINDOW="$(gui_main_window)"
sleep 1

gui_screenshot "$GUI_TMP/shown.png"
read -r tx ty < <(gui_find_pixel "$GUI_TMP/shown.png" 200x150+150+150 '#000000') ||
    gui_fail "no text pixel on the title page"

# A window below the reader that reports the buttons pressed on it.
xev -geometry 600x640+10+10 -event button >"$GUI_TMP/below.log" 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 10 xdotool search --onlyvisible --name '^Event Tester$' ||
    gui_fail "the window below did not appear"
xdotool windowraise "$MAIN_WINDOW"
sleep 0.5
presses() { grep -c '^ButtonPress' "$GUI_TMP/below.log" || true; }
letter_shown() {
    gui_screenshot "$GUI_TMP/now.png"
    [ "$(gui_pixel "$GUI_TMP/now.png" "$tx" "$ty")" = "#000000" ]
}
letter_gone() { ! letter_shown; }
click_reaches_below() {
    local before
    before="$(presses)"
    xdotool mousemove "$tx" "$ty" click 1
    gui_wait_for 3 sh -c "[ \$(grep -c '^ButtonPress' '$GUI_TMP/below.log') -gt $before ]"
}

gui_check "the letter is shown at ($tx, $ty)" letter_shown
xdotool key --clearmodifiers alt+3
gui_check "Alt+3 makes the reader invisible" gui_wait_for 5 letter_gone
gui_check "a click on a letter's place reaches the window below" click_reaches_below

xdotool key --clearmodifiers alt+3
gui_check "Alt+3 again shows the letters" gui_wait_for 5 letter_shown
before="$(presses)"
xdotool mousemove "$tx" "$ty" click 1
sleep 1
gui_check "a click on a letter stays with the reader again" test "$(presses)" = "$before"
