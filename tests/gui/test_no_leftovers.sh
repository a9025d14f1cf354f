#!/usr/bin/env bash
# A session without a session bus (a plain X login): the reader starts none.
# Qt would otherwise have libdbus start one through X11 (dbus-launch and a
# dbus-daemon), which outlive the reader. The reader runs with a book, its
# tray icon and its menu, then ends on SIGTERM; no process that inherited
# its environment is left.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
unset DBUS_SESSION_BUS_ADDRESS
command -v dbus-launch >/dev/null || echo "note: no dbus-launch here (dbus-x11), nothing could be started"

book="$GUI_TMP/book.txt"
"$MAKE_BOOK" 1 "$book"
dir="$GUI_TMP/reader"
mkdir -p "$dir"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # no reset message
mark="pagora-test-$$-$RANDOM"
PAGORA_TEST_MARK="$mark" gui_start_reader "$dir" "$book"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book" || gui_fail "the book did not open"
# The context menu over a letter of the status line, opened and closed.
gui_wait_for 10 gui_text_pixel 40x12+20+7 || gui_fail "no letter in the status line"
read -r x y < <(gui_text_pixel 40x12+20+7)
gui_menu "$x" "$y" Escape
sleep 1

# The processes whose environment carries the reader's mark, but the reader.
marked() {
    local p
    for p in /proc/[0-9]*; do
        [ "${p#/proc/}" = "$READER_PID" ] && continue
        grep -qzx "PAGORA_TEST_MARK=$mark" "$p/environ" 2>/dev/null &&
            echo "${p#/proc/} $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)"
    done
    true
}
started="$(marked)"
kill -TERM "$READER_PID"
gui_wait_for 10 sh -c "! kill -0 $READER_PID" || gui_fail "the reader did not end"
sleep 0.5
left="$(marked)"
for pid in $(echo "$left" | cut -d' ' -f1); do kill "$pid" 2>/dev/null || true; done
gui_check "the reader started no process (${started:-none})" test -z "$started"
gui_check "no process of the reader outlives it (${left:-none})" test -z "$left"
