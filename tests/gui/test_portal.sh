#!/usr/bin/env bash
# Global shortcuts through the desktop's portal. The reader runs on Xvfb as
# every GUI test does, but WAYLAND_DISPLAY and XDG_SESSION_TYPE pretend a
# Wayland session (nothing listens there; the reader uses X11 all the same),
# so it asks the session bus for the desktop's shortcuts: a private
# dbus-daemon and the tests' own fake portal answer. Checked: what the
# registry, session, list and bind calls carry; a desktop that binds what the
# session carries (as KDE Plasma 5.27) gets no bind, which would open its
# settings at each start; an Activated signal for Boss hides the reader and shows it
# again; a trigger the desktop changes; and a portal that closes the
# session, answers late, fails, refuses, is absent, or loses its bus, and a
# bus that is missing, each leave a running reader whose X hotkeys serve.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
FAKE_PORTAL="$(dirname "$(realpath "$4")")/fake-portal"
[ -x "$FAKE_PORTAL" ] || gui_fail "no fake-portal beside grab-key"
export WAYLAND_DISPLAY=wayland-pretended XDG_SESSION_TYPE=wayland

start_bus() {
    dbus-daemon --session --nofork --print-address=1 >"$GUI_TMP/bus.address" 2>"$GUI_TMP/bus.log" &
    BUS_PID=$!
    GUI_PIDS+=("$BUS_PID")
    gui_wait_for 10 test -s "$GUI_TMP/bus.address" || gui_fail "no dbus-daemon: $(cat "$GUI_TMP/bus.log")"
    DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$GUI_TMP/bus.address")"
    export DBUS_SESSION_BUS_ADDRESS
}

stop() {
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
}

# start_portal MODE: the fake portal, its calls in portal.log.
start_portal() {
    "$FAKE_PORTAL" "$@" >"$GUI_TMP/portal.log" 2>&1 &
    PORTAL_PID=$!
    GUI_PIDS+=("$PORTAL_PID")
    gui_wait_for 10 grep -q ready "$GUI_TMP/portal.log" ||
        gui_fail "fake-portal: $(cat "$GUI_TMP/portal.log")"
}

# portal METHOD [ARGS...]: what the test makes the desktop do.
portal() {
    dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop \
        /org/freedesktop/portal/desktop "org.pagora.test.FakePortal.$1" "${@:2}" >/dev/null
}

# A reader of its own in a fresh folder, the previous one ended.
runs=0
start() {
    [ -n "${READER_PID:-}" ] && stop "$READER_PID"
    runs=$((runs + 1))
    local dir="$GUI_TMP/run$runs"
    mkdir -p "$dir"
    gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"
    gui_start_reader "$dir"
    MAIN_WINDOW="$(gui_main_window)"
}

said() { grep -q "$1" "$READER_DIR/reader.log"; }
portal_got() { grep -q "$1" "$GUI_TMP/portal.log"; }
mapped() { xwininfo -id "$MAIN_WINDOW" | grep -q IsViewable; }
unmapped() { ! mapped; }
alive() { kill -0 "$READER_PID"; }
# The back-quote key's X grab hides the reader and shows it again. The first
# such hide in a run, while the desktop holds no Boss key, shows a note on
# how to bring the reader back, closed here.
close_note() {
    if gui_wait_for 1 test -n "$(gui_boxes)"; then
        xdotool key Return
        gui_wait_for 3 test -z "$(gui_boxes)"
    fi
}
x_boss_serves() {
    xdotool key grave && gui_wait_for 3 unmapped && close_note &&
        xdotool key grave && gui_wait_for 3 mapped
}

hotkeys="boss=grave previous-page=ALT+1 next-page=ALT+2 transparency=ALT+3 add-bookmark=ALT+4 bookmark-history=ALT+5 find-next=ALT+6 find-previous=ALT+7"
start_bus
start_portal plasma
start
gui_check "a desktop without the registry: the session carries the hotkeys and is named pagora" \
    gui_wait_for 10 portal_got "CreateSession handle_token=pagora_[0-9]* session_handle_token=pagora component=pagora shortcuts=$hotkeys$"
gui_check "what the session bound is taken" gui_wait_for 10 said "the desktop bound 8 of 8"
gui_check "with no bind, so the desktop's settings stay closed" eval '! portal_got BindShortcuts'
portal Activate string:boss
gui_check "an Activated signal for Boss hides the reader" gui_wait_for 5 unmapped
portal Activate string:boss
gui_wait_for 5 mapped || gui_fail "the reader did not come back"

stop "$PORTAL_PID"
start_portal bind
start
gui_check "the reader gives its application id before any other call" \
    gui_wait_for 10 eval 'head -n2 "$GUI_TMP/portal.log" | grep -q "Register app_id=pagora$"'
gui_check "then asks for a session that carries its hotkeys" gui_wait_for 10 portal_got \
    "CreateSession handle_token=pagora_[0-9]* session_handle_token=pagora component=pagora shortcuts=$hotkeys$"
gui_check "asks what the desktop bound of them" gui_wait_for 10 portal_got "ListShortcuts 0"
gui_check "then binds the eight hotkeys with their combinations as preferred triggers" \
    gui_wait_for 10 portal_got "BindShortcuts session=/org/freedesktop/portal/desktop/session/[0-9_]*/pagora $hotkeys$"
gui_check "and takes what the desktop bound" gui_wait_for 10 said "the desktop bound 8 of 8"
portal Activate string:boss
gui_check "an Activated signal for Boss hides the reader" gui_wait_for 5 unmapped
portal Activate string:boss
gui_check "the next shows it again" gui_wait_for 5 mapped
portal Change string:boss string:Ctrl+Alt+B
gui_check "a trigger changed by the desktop reaches the reader" \
    gui_wait_for 5 said "boss=Ctrl+Alt+B"
portal CloseSession
gui_check "a session closed by the desktop is noticed" gui_wait_for 5 said "closed the session"
gui_check "and the X hotkeys serve again" x_boss_serves

stop "$PORTAL_PID"
start_portal late
start
gui_wait_for 10 portal_got CreateSession || gui_fail "no session asked for"
gui_check "while a late portal keeps the reader waiting, the X hotkeys serve" x_boss_serves
portal Answer
gui_wait_for 10 portal_got ListShortcuts || gui_fail "no list after the late session"
portal Answer
gui_wait_for 10 portal_got BindShortcuts || gui_fail "no bind after the late list"
gui_check "the reader is still waiting for the bind" x_boss_serves
portal Answer
gui_check "its late answer is taken" gui_wait_for 10 said "the desktop bound 8 of 8"
portal Activate string:boss
gui_check "and Boss then comes through the portal" gui_wait_for 5 unmapped
portal Activate string:boss
gui_wait_for 5 mapped || gui_fail "the reader did not come back"

for mode in error refuse absent; do
    stop "$PORTAL_PID"
    start_portal "$mode"
    start
    gui_check "a portal that answers '$mode': the reader says so" \
        gui_wait_for 10 said "the X hotkeys serve"
    gui_check "and the X hotkeys serve ($mode)" x_boss_serves
done

stop "$PORTAL_PID"
start_portal bind
start
gui_wait_for 10 said "the desktop bound 8 of 8" || gui_fail "no binding"
stop "$BUS_PID"
gui_check "a bus that dies is noticed" gui_wait_for 10 said "the session bus went away"
gui_check "the reader lives on, its X hotkeys serving" x_boss_serves

export DBUS_SESSION_BUS_ADDRESS="unix:path=$GUI_TMP/no-bus-here"
start
gui_check "without a bus the reader says so" gui_wait_for 10 said "no session bus"
gui_check "and its X hotkeys serve" x_boss_serves
gui_check "the reader is still running" alive
