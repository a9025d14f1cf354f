#!/usr/bin/env bash
# First start in an empty directory: the main window appears as its form
# says, the reset message is shown once, the defaults are written to
# Pagora.ini, and a second start finds them and shows no message.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

run="$GUI_TMP/run"
gui_start_reader "$run"
main="$(gui_main_window)"

gui_check "title is Pagora" test "$(xdotool getwindowname "$main")" = "Pagora"
geometry="$(xwininfo -id "$main" | sed -n 's/^ *-geometry //p')"
gui_check "400x500 at (50, 50), got $geometry" test "$geometry" = "400x500+50+50"
gui_check "X11 class Pagora" sh -c "xprop -id $main WM_CLASS | grep -q '\"Pagora\"\$'"
# No frame: extents of 0, or (KWin sets none for a window it draws no border
# around) a frame window of the reader's own size.
frameless() {
    local extents w="$main" parent size
    extents="$(xprop -id "$main" _NET_FRAME_EXTENTS)"
    case "$extents" in
        *"= 0, 0, 0, 0") return 0 ;;
        *"not found"*) ;;
        *) return 1 ;;
    esac
    while parent="$(xwininfo -id "$w" -children | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')" &&
        [ -n "$parent" ] && [ "$parent" != "$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')" ]; do
        w="$parent"
    done
    size() { xwininfo -id "$1" | sed -n 's/^ *-geometry \([0-9]*x[0-9]*\).*/\1/p'; }
    [ "$(size "$w")" = "$(size "$main")" ]
}
gui_check "frameless: no window manager frame" frameless
above() { xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }

has_box() { [ -n "$(gui_boxes)" ]; }
gui_check "the reset message is shown" gui_wait_for 10 has_box
boxes="$(gui_boxes | wc -l)"
gui_check "one box at a time, got $boxes" test "$boxes" -eq 1
box="$(gui_boxes)"
gui_check "not always-on-top while the message is open" gui_wait_for 5 gui_box_not_under_reader "$main" "$box"
xdotool windowactivate --sync "$box" key --clearmodifiers Return
no_box() { [ -z "$(gui_boxes)" ]; }
gui_check "Enter closes the message" gui_wait_for 5 no_box
sleep 1.5
gui_check "no second message" no_box
gui_check "always-on-top again after the message" above

ini="$run/Pagora.ini"
gui_check "Pagora.ini written" test -f "$ini"
is_cp936() { gui_utf8 "$1" >/dev/null; }
gui_check "Pagora.ini is code page 936" is_cp936 "$ini"
settings="$(gui_utf8 "$ini" | tr -d '\r')"
# The thirteen hotkey settings a reset writes: the Boss mouse button, then the
# key code and the modifiers of each of the six actions.
expected=(
    "RJ_鼠标中键=519"
    "字符键_Boss=192" "功能键_Boss=0"
    "字符键_上一页=49" "功能键_上一页=4"
    "字符键_下一页=50" "功能键_下一页=4"
    "字符键_透明=51" "功能键_透明=4"
    "字符键_增加书签=52" "功能键_增加书签=4"
    "字符键_历史书签=53" "功能键_历史书签=4"
)
for line in "${expected[@]}"; do
    gui_check "Pagora.ini has $line" grep -qxF "$line" <<<"$settings"
done
gui_check "Pagora.ini lines end in CR LF" grep -q $'\r$' "$ini"

# A second start with the settings in place: no message.
kill "$READER_PID"
wait "$READER_PID" 2>/dev/null || true
gui_wait_for 5 no_box
before="$(md5sum <"$ini")"
gui_start_reader "$run"
gui_main_window >/dev/null
sleep 2
gui_check "no message on the second start" no_box
gui_check "the second start leaves Pagora.ini alone" test "$(md5sum <"$ini")" = "$before"
