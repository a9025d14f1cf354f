# Shared by the GUI tests; each test sources it and calls gui_setup "$@".
# A test runs the real program on a display of its own: Xvfb (with a white
# root window) and openbox, a copy of the binary in a fresh temporary
# directory (so Pagora.ini and Bookmark.lst land there), xdotool to drive it,
# ImageMagick to look at screenshots. Everything is torn down on exit.
set -euo pipefail

GUI_PIDS=()

gui_fail() {
    echo "FAIL: $*" >&2
    [ -n "${GUI_LAST_COMPARE:-}" ] && echo "(last image comparison: $GUI_LAST_COMPARE)" >&2
    if [ -n "${READER_DIR:-}" ] && [ -f "$READER_DIR/reader.log" ]; then
        echo "--- reader output:" >&2
        tail -n 30 "$READER_DIR/reader.log" >&2
    fi
    exit 1
}

gui_pass() { echo "ok: $*"; }

# A command of the test itself that fails ends it (set -e); this says which.
gui_stopped() {
    echo "FAIL: the test stopped at line $1: $2" >&2
    GUI_LAST_COMPARE=""
    gui_fail "(see the line above)"
}
trap 'gui_stopped "$LINENO" "$BASH_COMMAND"' ERR

# gui_check "what is checked" command... : fails the test when the command fails.
gui_check() {
    local what="$1"
    shift
    if "$@"; then gui_pass "$what"; else gui_fail "$what"; fi
}

# Runs a command every 0.1 s until it succeeds or `seconds` have passed.
gui_wait_for() {
    local seconds="$1"
    shift
    local tries=$((seconds * 10))
    while [ "$tries" -gt 0 ]; do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

gui_cleanup() {
    local pid
    for ((i = ${#GUI_PIDS[@]} - 1; i >= 0; i--)); do
        pid="${GUI_PIDS[$i]}"
        kill "$pid" 2>/dev/null || true
        # A process that ignores the request (a window manager may, while it
        # ends) must not hold the test up: it is killed after 5 s.
        (sleep 5 && kill -KILL "$pid" 2>/dev/null) &
        local killer=$!
        wait "$pid" 2>/dev/null || true
        kill "$killer" 2>/dev/null || true
        wait "$killer" 2>/dev/null || true
    done
    # What a session bus's helpers write as they end may race the removal.
    if [ -n "${GUI_TMP:-}" ] && [ -z "${GUI_KEEP:-}" ]; then
        for _ in 1 2 3 4 5; do
            rm -rf "$GUI_TMP" 2>/dev/null && break
            sleep 0.2
        done
    fi
    if [ -n "${GUI_KEEP:-}" ]; then echo "kept: $GUI_TMP"; fi
}

# Starts Xvfb on a free display (GUI_SCREEN, default 1024x768), then the
# window manager (gui_start_wm) on it. Displays are picked at
# random from a high range (the server's lock file settles a race): other
# sessions on this machine start their servers at the low numbers. The server
# must not reset when its last client leaves: a client connecting meanwhile
# would be refused.
gui_start_display() {
    local attempt n pid=""
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        n=$((RANDOM % 800 + 150))
        [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${GUI_SCREEN:-1024x768}x24" -wr -noreset -nolisten tcp >"$GUI_TMP/xvfb.log" 2>&1 &
        pid=$!
        export DISPLAY=":$n"
        if gui_wait_for 10 sh -c "kill -0 $pid && xdpyinfo" && kill -0 "$pid" 2>/dev/null; then
            GUI_PIDS+=("$pid")
            break
        fi
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    done
    [ -n "$pid" ] || gui_fail "no Xvfb display could be started: $(cat "$GUI_TMP/xvfb.log")"
    gui_start_wm
}

# The window manager the tests run under: GUI_WM, openbox when unset. KWin
# and mutter run in their X11 mode, each with a session bus of its own (as
# the desktops that bring them do), xfwm4 with its compositor on, i3 with
# the configuration it ships, and "openbox+picom" is openbox with picom in
# picom's own example configuration (vsync off: Xvfb has none).
gui_start_wm() {
    local wm="${GUI_WM:-openbox}" log="$GUI_TMP/wm.log"
    # Under a session bus of its own: the window manager is ended, and
    # dbus-run-session then ends its bus and itself (ended first, it would
    # leave the bus running).
    session() {
        dbus-run-session -- sh -c 'echo $$ >"$0"; exec "$@"' "$GUI_TMP/wm.pid" "$@" >"$log" 2>&1 &
        gui_wait_for 10 test -s "$GUI_TMP/wm.pid" || gui_fail "$wm did not start: $(cat "$log")"
        GUI_PIDS+=("$(cat "$GUI_TMP/wm.pid")")
    }
    case "$wm" in
        openbox | openbox+picom) openbox --sm-disable >"$log" 2>&1 & GUI_PIDS+=($!) ;;
        kwin) KWIN_COMPOSE=N session kwin_x11 ;;
        mutter) session mutter --x11 --sm-disable ;;
        xfwm4) session xfwm4 --compositor=on ;;
        marco) session marco ;;
        metacity) session metacity ;;
        fluxbox)
            # No wallpaper: fluxbox would pop up a box that none can be set.
            mkdir -p "$HOME/.fluxbox"
            echo 'background: none' >"$HOME/.fluxbox/overlay"
            fluxbox >"$log" 2>&1 &
            GUI_PIDS+=($!)
            ;;
        icewm) icewm >"$log" 2>&1 & GUI_PIDS+=($!) ;;
        i3)
            # The configuration it ships, as a user's own: without one, i3
            # starts its first-run wizard, which holds the keyboard.
            mkdir -p "$XDG_CONFIG_HOME/i3"
            cp /etc/i3/config "$XDG_CONFIG_HOME/i3/config"
            i3 >"$log" 2>&1 &
            GUI_PIDS+=($!)
            ;;
        *) gui_fail "unknown window manager GUI_WM=$wm" ;;
    esac
    gui_wait_for 30 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        gui_fail "$wm did not start on $DISPLAY: $(tail -n 20 "$log")"
    # A compositing window manager paints the desktop from the root's
    # pixmap, not from its background colour: without one the screen is black
    # where a user would see their wallpaper.
    case "$wm" in
        kwin | mutter | xfwm4 | openbox+picom) hsetroot -solid white >/dev/null 2>&1 ;;
    esac
    # mutter paints a desktop of its own (a coloured gradient) instead: a
    # white desktop window goes over it, as a desktop's wallpaper window would.
    if [ "$wm" = mutter ]; then
        local desktop
        desktop="$(dirname "$PAGORA_BIN")/tests/desktop-window"
        [ -x "$desktop" ] || gui_fail "no desktop-window in $(dirname "$desktop")"
        "$desktop" >"$GUI_TMP/desktop.log" 2>&1 &
        GUI_PIDS+=($!)
        gui_wait_for 10 grep -q shown "$GUI_TMP/desktop.log" || gui_fail "the desktop window was not shown"
    fi
    if [ "$wm" = openbox+picom ]; then
        local conf="$GUI_TMP/picom.conf" example
        example="$(ls /usr/share/doc/picom/examples/picom.sample.conf* | head -n1)"
        case "$example" in
            *.gz) zcat "$example" ;;
            *) cat "$example" ;;
        esac | sed 's/^vsync = true;/vsync = false;/' >"$conf"
        # GUI_PICOM_PLAIN: without the example's shadows and fading.
        [ -n "${GUI_PICOM_PLAIN:-}" ] &&
            sed -i 's/^shadow = true;/shadow = false;/; s/^fading = true;/fading = false;/' "$conf"
        picom --config "$conf" --write-pid-path "$GUI_TMP/picom.pid" >"$GUI_TMP/picom.log" 2>&1 &
        GUI_PIDS+=($!)
        gui_wait_for 20 test -s "$GUI_TMP/picom.pid" ||
            gui_fail "picom did not start: $(tail -n 20 "$GUI_TMP/picom.log")"
    fi
}

gui_setup() {
    [ $# -ge 1 ] || { echo "usage: $0 PAGORA [MAKE_BOOK]" >&2; exit 2; }
    PAGORA_BIN="$(realpath "$1")"
    MAKE_BOOK="${2:+$(realpath "$2")}"
    GUI_TMP="$(mktemp -d)"
    trap gui_cleanup EXIT
    # Ended from outside (a timeout), it still tears everything down.
    trap 'exit 143' TERM
    export LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
    # An X11 session, even when the tests run from a Wayland one: the reader
    # would otherwise bind its hotkeys through that desktop's portal.
    unset WAYLAND_DISPLAY XDG_SESSION_TYPE
    export XDG_RUNTIME_DIR="$GUI_TMP/runtime" XDG_CONFIG_HOME="$GUI_TMP/config"
    export HOME="$GUI_TMP/home"
    mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME" "$HOME"
    chmod 700 "$XDG_RUNTIME_DIR"
    gui_start_display
}

# gui_start_reader DIR [ARGS...]: copies the program into DIR (created when
# missing) and starts it there; READER_PID and READER_DIR name it.
gui_start_reader() {
    READER_DIR="$1"
    shift
    mkdir -p "$READER_DIR"
    # Put in place by a rename: a reader that is still dying there keeps its
    # own file (a copy over it fails as "Text file busy").
    cp "$PAGORA_BIN" "$READER_DIR/pagora.new" && mv -f "$READER_DIR/pagora.new" "$READER_DIR/pagora"
    (cd "$READER_DIR" && exec ./pagora "$@") >>"$READER_DIR/reader.log" 2>&1 &
    READER_PID=$!
    GUI_PIDS+=("$READER_PID")
}

# The visible top-level windows of class Pagora: main window and boxes. The
# tray icon, when a window manager keeps a tray, is of the same class: it is
# left out (no window of the reader is as small, 48x48 at most).
gui_pagora_windows() {
    local w size
    for w in $(xdotool search --onlyvisible --class '^Pagora$' 2>/dev/null || true); do
        size="$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/ *Geometry: //p')"
        [ -n "$size" ] && [ $((${size%x*} > 48 || ${size#*x} > 48)) = 1 ] && echo "$w"
    done
    true
}

# True for a window that belongs to another one (a box over the main window).
gui_is_transient() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | grep -q "window id"; }

# Prints the main window's id (the Pagora window that is no box) once it is
# shown; fails after 10 s.
gui_main_window() {
    local tries=100 w
    while [ "$tries" -gt 0 ]; do
        for w in $(gui_pagora_windows); do
            if ! gui_is_transient "$w"; then echo "$w"; return 0; fi
        done
        sleep 0.1
        tries=$((tries - 1))
    done
    gui_fail "the main window did not appear"
}

# Prints the ids of the boxes (transient Pagora windows) shown now.
gui_boxes() {
    local w
    for w in $(gui_pagora_windows); do
        if gui_is_transient "$w"; then echo "$w"; fi
    done
}

# gui_box_not_under_reader READER BOX: while a box is open the reader is off
# the top layer, so the box is not hidden under it. icewm keeps the layer a
# window was mapped with (docs/desktops.md, Window managers) but stacks the box above
# the reader, which is what counts there.
gui_box_not_under_reader() {
    if [ "${GUI_WM:-openbox}" = icewm ]; then
        xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' |
            grep -x -e "$(printf '0x%x' "$1")" -e "$(printf '0x%x' "$2")" | tail -n1 |
            grep -qx "$(printf '0x%x' "$2")"
    else
        ! xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
    fi
}

gui_screenshot() { import -window root "$1"; }

# gui_pixel IMAGE X Y: the pixel's colour as #RRGGBB.
gui_pixel() {
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | tail -n1 | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1
}

# gui_fraction IMAGE WxH+X+Y COLOUR: the share (0..1) of the rectangle's
# pixels that are exactly COLOUR.
gui_fraction() {
    local other='#FF00FE'  # a colour no test draws: marks the other pixels
    convert "$1" -crop "$2" +repage -fill "$other" +opaque "$3" -fill white -opaque "$3" \
        -fill black -opaque "$other" -format '%[fx:mean]' info:
}

# gui_compare A OP B: compares two reals with awk ("0.3 '>' 0.1").
gui_compare() { awk -v a="$1" -v b="$3" "BEGIN { exit !(a $2 b) }"; }

# A code page 936 file as UTF-8, for grep.
gui_utf8() { iconv -f CP936 -t UTF-8 "$1"; }

# gui_write_settings FILE: writes the UTF-8 lines of stdin as a code page 936
# settings file with CR LF line ends.
gui_write_settings() { sed 's/$/\r/' | iconv -f UTF-8 -t CP936 >"$1"; }

# The 热键 section of a reset, one key a line.
gui_reset_hotkeys() {
    printf '%s\n' '[热键]' 'RJ_鼠标中键=519' '字符键_Boss=192' '字符键_上一页=49' \
        '字符键_下一页=50' '字符键_透明=51' '字符键_增加书签=52' '字符键_历史书签=53' \
        '功能键_Boss=0' '功能键_上一页=4' '功能键_下一页=4' '功能键_透明=4' '功能键_增加书签=4' \
        '功能键_历史书签=4'
}

# gui_first_start DIR: starts the reader in DIR and answers the reset message
# of a first start with Enter; MAIN_WINDOW names the main window.
gui_first_start() {
    gui_start_reader "$1"
    MAIN_WINDOW="$(gui_main_window)"
    local tries=100 box
    while [ "$tries" -gt 0 ]; do
        box="$(gui_boxes | head -n1)"
        if [ -n "$box" ]; then break; fi
        sleep 0.1
        tries=$((tries - 1))
    done
    [ -n "$box" ] || gui_fail "no reset message on a first start"
    xdotool windowactivate --sync "$box" key --clearmodifiers Return
    local gone=50
    while [ -n "$(gui_boxes)" ] && [ "$gone" -gt 0 ]; do
        sleep 0.1
        gone=$((gone - 1))
    done
    [ -z "$(gui_boxes)" ] || gui_fail "the reset message stays open"
}

# gui_find_pixel IMAGE WxH+X+Y COLOUR: prints "x y" (screen pixels) of the
# first pixel of COLOUR (#RRGGBB) in the rectangle; fails when there is none.
gui_find_pixel() {
    local found
    found="$(convert "$1" -crop "$2" -depth 8 txt:- | grep -m1 -i " $3 " | cut -d: -f1)" ||
        true
    [ -n "$found" ] || return 1
    local rx ry
    rx="$(echo "$2" | sed 's/^[0-9]*x[0-9]*+\([0-9]*\)+.*/\1/')"
    ry="$(echo "$2" | sed 's/^.*+\([0-9]*\)$/\1/')"
    echo "$((rx + ${found%,*})) $((ry + ${found#*,}))"
}

# The main window's position on the screen as "x y".
gui_window_xy() {
    xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p'
}

# gui_page_shot FILE: the main window's 400x500 canvas as it is on the screen.
gui_page_shot() {
    local wx wy
    read -r wx wy < <(gui_window_xy)
    gui_screenshot "$GUI_TMP/full.png"
    convert "$GUI_TMP/full.png" -crop "400x500+$wx+$wy" +repage "$1"
}

# gui_settled_shot FILE: the same once the page has stopped changing (a
# loaded machine may still be painting half a second after a turn).
gui_settled_shot() {
    gui_page_shot "$1"
    local tries=20
    while [ "$tries" -gt 0 ]; do
        sleep 0.3
        gui_page_shot "$GUI_TMP/again.png"
        gui_same_image "$1" "$GUI_TMP/again.png" && return 0
        cp "$GUI_TMP/again.png" "$1"
        tries=$((tries - 1))
    done
}

gui_same_image() {
    local ae
    ae="$(compare -metric AE "$1" "$2" null: 2>&1)" || true
    GUI_LAST_COMPARE="$(basename "$1") vs $(basename "$2"): $ae pixels differ"
    [ "$ae" = "0" ]
}

# gui_text_pixel WxH+X+Y: the screen position of a text pixel in that
# rectangle of the canvas, as "x y".
gui_text_pixel() {
    local wx wy
    read -r wx wy < <(gui_window_xy)
    gui_screenshot "$GUI_TMP/full.png"
    local w="${1%%x*}" rest="${1#*x}"
    local h="${rest%%+*}" xy="${rest#*+}"
    gui_find_pixel "$GUI_TMP/full.png" "${w}x${h}+$((wx + ${xy%+*}))+$((wy + ${xy#*+}))" '#000000'
}

# Shows another program's window (xmessage, at 560,400 on the screen) and
# makes it the active one; OTHER_WINDOW names it.
gui_start_other_program() {
    xmessage -geometry 300x200+560+400 "another program" >/dev/null 2>&1 &
    GUI_PIDS+=($!)
    OTHER_WINDOW=""
    local tries=50
    while [ -z "$OTHER_WINDOW" ] && [ "$tries" -gt 0 ]; do
        OTHER_WINDOW="$(xdotool search --onlyvisible --class '^Xmessage$' 2>/dev/null | head -n1)" || true
        sleep 0.1
        tries=$((tries - 1))
    done
    [ -n "$OTHER_WINDOW" ] || gui_fail "xmessage did not show"
    xdotool windowactivate --sync "$OTHER_WINDOW"
}

# gui_press_turns_page KEYS: true when pressing KEYS shows another page.
gui_press_turns_page() {
    gui_settled_shot "$GUI_TMP/before.png"
    xdotool key "$1"
    sleep 0.3
    gui_settled_shot "$GUI_TMP/after.png"
    ! gui_same_image "$GUI_TMP/before.png" "$GUI_TMP/after.png"
}
gui_press_keeps_page() { ! gui_press_turns_page "$1"; }

# gui_drag X Y: presses the left button at (X, Y), drags it 80 px right and
# 56 px down in small steps and lets go.
gui_drag() {
    local step
    xdotool mousemove "$1" "$2" mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
        xdotool mousemove "$(($1 + step * 10))" "$(($2 + step * 7))"
        sleep 0.1
    done
    xdotool mouseup 1
}

# gui_menu X Y KEYS...: pops up the context menu with a right press at the
# screen point (X, Y) and walks it with KEYS; waits for the menu to open
# first and to be gone afterwards.
gui_menu() {
    local x="$1" y="$2" popup
    shift 2
    xdotool mousemove "$x" "$y" click 3
    has_menu() { [ -n "$(gui_boxes)" ]; }
    gui_wait_for 5 has_menu || gui_fail "the context menu did not open"
    popup="$(gui_boxes | head -n1)"
    sleep 0.2
    xdotool key --delay 100 "$@"
    gui_wait_for 5 sh -c "! xwininfo -id $popup | grep -q IsViewable" ||
        gui_fail "the context menu stays open after $*"
}
