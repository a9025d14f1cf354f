#!/usr/bin/env bash
# The two looks and always-on-top on a real display, over a white root
# window: 取消透明 makes the whole page dark grey and opaque with light text
# (clicks on it no longer reach the window below), choosing the item again
# brings the see-through page back; the window stays the same X window, kept
# above others, through the always-on-top switches of a first start.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

gui_first_start "$GUI_TMP/run"
sleep 0.5
gui_check "the window survives the always-on-top switch around the reset message" \
    test "$(gui_main_window)" = "$MAIN_WINDOW"
gui_check "it is kept above other windows" \
    sh -c "xprop -id $MAIN_WINDOW _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"

window="400x500+50+50"
choose_look_item() {
    local shot="$GUI_TMP/before-menu.png" x y
    gui_screenshot "$shot"
    read -r x y < <(gui_find_pixel "$shot" 200x100+90+62 "$1") || gui_fail "no text to click"
    xdotool mousemove "$x" "$y" click 3
    sleep 0.5
    xdotool key --delay 150 Down Down Down Down Down Down Return  # 取消透明 / 窗口透明
    sleep 0.8
}

# A window below the reader that reports the buttons pressed on it.
xev -geometry 600x640+10+10 -event button >"$GUI_TMP/below.log" 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 10 xdotool search --onlyvisible --name '^Event Tester$' ||
    gui_fail "the window below did not appear"
xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || true
sleep 0.5

choose_look_item '#000000'
gui_screenshot "$GUI_TMP/opaque.png"
dark="$(gui_fraction "$GUI_TMP/opaque.png" "$window" '#303536')"
light="$(gui_fraction "$GUI_TMP/opaque.png" "$window" '#EAECEC')"
echo "opaque look: page colour $dark, text colour $light"
gui_check "the whole page is dark grey and light text" \
    gui_compare "$(awk -v d="$dark" -v l="$light" 'BEGIN { print d + l }')" '>' 0.99999
gui_check "with light text on it" gui_compare "$light" '>' 0.01
before="$(grep -c '^ButtonPress' "$GUI_TMP/below.log" || true)"
xdotool mousemove 440 300 click 1
sleep 0.7
gui_check "a click on the dark page stays with the reader" \
    test "$(grep -c '^ButtonPress' "$GUI_TMP/below.log" || true)" = "$before"

choose_look_item '#EAECEC'
gui_screenshot "$GUI_TMP/see-through.png"
dark="$(gui_fraction "$GUI_TMP/see-through.png" "$window" '#303536')"
light="$(gui_fraction "$GUI_TMP/see-through.png" "$window" '#EAECEC')"
black="$(gui_fraction "$GUI_TMP/see-through.png" "$window" black)"
echo "see-through again: page colour $dark, light text $light, black $black"
gui_check "the dark page is gone" gui_compare "$(awk -v d="$dark" -v l="$light" 'BEGIN { print d + l }')" '==' 0
gui_check "black letters are back" gui_compare "$black" '>' 0.01
xdotool mousemove 440 300 click 1
gui_check "a click on the background reaches the window below again" \
    gui_wait_for 3 sh -c "[ \$(grep -c '^ButtonPress' '$GUI_TMP/below.log') -gt $before ]"
