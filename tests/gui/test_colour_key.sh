#!/usr/bin/env bash
# The colour key on a real display, over a white root window: the title page's
# text shows in black, the page background is cut out (the root's white shows
# through, the key colour nowhere), text has no blended fringes, and clicks on
# the background reach the window below while clicks on text do not.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

gui_first_start "$GUI_TMP/run"
sleep 0.5
shot="$GUI_TMP/title.png"
gui_screenshot "$shot"

# The window covers screen pixels (50, 50) to (449, 549); the banner is drawn
# at (12, 12) and the help text from (12, 40) of the canvas.
window="400x500+50+50"
white="$(gui_fraction "$shot" "$window" white)"
black="$(gui_fraction "$shot" "$window" black)"
key="$(gui_fraction "$shot" "$window" '#000001')"
echo "window area: white $white, black $black, key colour $key"
gui_check "the key colour is never shown" gui_compare "$key" '==' 0
gui_check "mostly the root's white shows through" gui_compare "$white" '>' 0.8
gui_check "every pixel is the root's white or black text" \
    gui_compare "$(awk -v w="$white" -v b="$black" 'BEGIN { print w + b }')" '>' 0.99999
banner="$(gui_fraction "$shot" 200x16+62+62 black)"
gui_check "dark text pixels in the banner ($banner)" gui_compare "$banner" '>' 0.03
help="$(gui_fraction "$shot" 330x380+62+90 black)"
gui_check "dark text pixels in the help text ($help)" gui_compare "$help" '>' 0.03
margin="$(gui_fraction "$shot" 400x6+50+50 white)"
gui_check "the top margin above the banner is see-through" gui_compare "$margin" '==' 1

# A window below the reader that reports the buttons pressed on it.
xev -geometry 600x640+10+10 -event button >"$GUI_TMP/below.log" 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 10 xdotool search --onlyvisible --name '^Event Tester$' ||
    gui_fail "the window below did not appear"
sleep 0.5
presses() { grep -c '^ButtonPress' "$GUI_TMP/below.log" || true; }

# A left click on the page background, at canvas (390, 250).
gui_check "canvas (390, 250) is background" test "$(gui_pixel "$shot" 440 300)" = "#FFFFFF"
xdotool mousemove 440 300 click 1
gui_check "a click on the background reaches the window below" \
    gui_wait_for 3 grep -q 'root:(440,300).*' "$GUI_TMP/below.log"

# A click on a text pixel stays with the reader.
read -r tx ty < <(gui_find_pixel "$shot" 200x150+150+150 '#000000') ||
    gui_fail "no text pixel found"
gui_check "($tx, $ty) is a text pixel" test "$(gui_pixel "$shot" "$tx" "$ty")" = "#000000"
before="$(presses)"
xdotool mousemove "$tx" "$ty" click 1
sleep 1
gui_check "a click on text does not reach the window below" test "$(presses)" = "$before"
