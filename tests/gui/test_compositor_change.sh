#!/usr/bin/env bash
# A compositor that stops and starts again while the reader runs: with it,
# after it and with it again, the title page shows in black over the root's white (the
# key colour nowhere, nothing else in the page's background), a click on
# the background reaches the window below and a click on text does not.
source "$(dirname "$0")/lib.sh"
if [ "${GUI_WM:-openbox}" != openbox ]; then
    echo "skipped under ${GUI_WM}: it needs a desktop without a compositor of its own"
    exit 0
fi
gui_setup "$@"
# A compositor paints the desktop from the root's pixmap.
hsetroot -solid white >/dev/null 2>&1

start_compositor() {
    rm -f "$GUI_TMP/picom.pid"
    picom --config /dev/null --backend xrender --write-pid-path "$GUI_TMP/picom.pid" \
        >"$GUI_TMP/picom.log" 2>&1 &
    picom_pid=$!
    GUI_PIDS+=($picom_pid)
    gui_wait_for 20 test -s "$GUI_TMP/picom.pid" ||
        gui_fail "picom did not start: $(tail -n 20 "$GUI_TMP/picom.log")"
    sleep 1
}

start_compositor
gui_first_start "$GUI_TMP/run"
xev -geometry 600x640+10+10 -event button >"$GUI_TMP/below.log" 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 10 xdotool search --onlyvisible --name '^Event Tester$' ||
    gui_fail "the window below did not appear"
xdotool windowactivate --sync "$MAIN_WINDOW" >/dev/null 2>&1 || true
sleep 0.5
presses() { grep -c '^ButtonPress' "$GUI_TMP/below.log" || true; }

# The window covers screen pixels (50, 50) to (449, 549).
looks_as_ever() {
    local when="$1" shot="$GUI_TMP/shot.png"
    gui_screenshot "$shot"
    local white black key
    white="$(gui_fraction "$shot" 400x500+50+50 white)"
    black="$(gui_fraction "$shot" 400x500+50+50 black)"
    key="$(gui_fraction "$shot" 400x500+50+50 '#000001')"
    echo "$when: white $white, black $black, key colour $key"
    gui_check "$when: the key colour is never shown" gui_compare "$key" '==' 0
    gui_check "$when: mostly the root's white shows through" gui_compare "$white" '>' 0.8
    gui_check "$when: every pixel is the root's white or black text" \
        gui_compare "$(awk -v w="$white" -v b="$black" 'BEGIN { print w + b }')" '>' 0.99999
    gui_check "$when: canvas (390, 250) is background" \
        test "$(gui_pixel "$shot" 440 300)" = "#FFFFFF"
    local before
    before="$(presses)"
    xdotool mousemove 440 300 click 1
    gui_check "$when: a click on the background reaches the window below" \
        gui_wait_for 3 test "$(presses)" -gt "$before"
    local tx ty
    read -r tx ty < <(gui_find_pixel "$shot" 200x150+150+150 '#000000') ||
        gui_fail "$when: no text pixel found"
    before="$(presses)"
    xdotool mousemove "$tx" "$ty" click 1
    sleep 1
    gui_check "$when: a click on text does not reach the window below" test "$(presses)" = "$before"
}

looks_as_ever "with a compositor"

kill "$picom_pid"
wait "$picom_pid" 2>/dev/null || true
sleep 1
looks_as_ever "once the compositor has stopped"

start_compositor
looks_as_ever "with a compositor started again"
