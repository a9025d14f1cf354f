#!/usr/bin/env bash
# The reader in a Wayland session, through XWayland, on a compositor drawn into an Xvfb display:
#   wayland_bed.sh sway PAGORA MAKE_BOOK
# sway runs as an unprivileged user (compositors
# refuse root: started as root, the script copies what it needs and runs
# itself again as `nobody`). Input comes through the compositor's own seat
# (a pointer of its own, driven from outside), so it goes where the
# compositor sends it; screens come from grim. Checked:
# - the reader floats at its own size (sway tiles other X11 windows);
# - a press on the letters turns the page, a drag moves the window;
# - pushed to the left edge it slides away once the pointer is over another
#   X11 window, and comes back when the pointer touches the strip (which
#   takes the pointer there);
# - ended from outside, it keeps the page in Bookmark.lst.
# What XWayland cannot give an X11 window there is skipped with the reason
# printed (docs/desktops.md, Wayland).
set -euo pipefail
bed="${1:-}"
[ "$bed" = sway ] && [ $# -eq 3 ] || { echo "usage: $0 sway PAGORA MAKE_BOOK" >&2; exit 2; }

if [ "$(id -u)" = 0 ]; then
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    cp "$2" "$tmp/pagora"
    cp "$3" "$tmp/make-book"
    cp "$0" "$tmp/wayland_bed.sh"
    cp "$(dirname "$0")/lib.sh" "$tmp/lib.sh"
    chown -R nobody "$tmp"
    chmod 700 "$tmp"
    runuser -u nobody -- env -i PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 \
        bash "$tmp/wayland_bed.sh" "$bed" "$tmp/pagora" "$tmp/make-book"
    exit
fi

source "$(dirname "$0")/lib.sh"
T="$(mktemp -d)"
GUI_TMP="$T"
# The compositor's last lines follow the reader's output on a failure.
fail() {
    echo "--- compositor output (last lines):" >&2
    tail -n 20 "$T/compositor.log" >&2 2>/dev/null || true
    gui_fail "$@"
}
skip() { echo "skipped under $bed: $*"; }
check() {
    local what="$1"
    shift
    if "$@"; then gui_pass "$what"; else fail "$what"; fi
}
cleanup() {
    # sway ended by itself ends its X server and background helper too.
    [ -z "${SWAYSOCK:-}" ] || timeout 5 swaymsg -q exit 2>/dev/null || true
    gui_cleanup
}
trap cleanup EXIT
trap 'exit 143' TERM

export HOME="$T/home" XDG_RUNTIME_DIR="$T/runtime" XDG_CONFIG_HOME="$T/config"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

# sway draws its output into a window of an Xvfb display of its own (its
# headless backend has no input devices, so no client would get a pointer):
# xdotool's input there reaches sway as a real pointer's. Its X server for X11
# programs starts with it; its DISPLAY is written out by the configuration.
outer=""
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    n=$((RANDOM % 800 + 150))
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$T/xvfb.log" 2>&1 &
    GUI_PIDS+=($!)
    if gui_wait_for 10 xdpyinfo -display ":$n"; then
        outer=":$n"
        break
    fi
done
[ -n "$outer" ] || fail "no Xvfb display could be started"
export WLR_BACKENDS=x11 WLR_X11_OUTPUTS=1 WLR_RENDERER=pixman
cat >"$T/sway.conf" <<EOF
output X11-1 resolution 1024x768 position 0 0 background #FFFFFF solid_color
xwayland enable
exec sh -c 'echo \$DISPLAY \$WAYLAND_DISPLAY >"$T/display"'
EOF
DISPLAY="$outer" sway -c "$T/sway.conf" >"$T/compositor.log" 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 20 test -s "$T/display" || fail "sway did not start"
read -r DISPLAY WAYLAND_DISPLAY <"$T/display"
SWAYSOCK="$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock)"
export DISPLAY WAYLAND_DISPLAY SWAYSOCK XDG_SESSION_TYPE=wayland

# pointer X Y [press|release|click]: the pointer on sway's output.
pointer() {
    DISPLAY="$outer" xdotool mousemove "$1" "$2"
    sleep 0.1
    case "${3:-}" in
        press) DISPLAY="$outer" xdotool mousedown 1 ;;
        release) DISPLAY="$outer" xdotool mouseup 1 ;;
        click) DISPLAY="$outer" xdotool click 1 ;;
    esac
}
# The reader's main window in the compositor's tree, as one line of JSON
# ("null" while there is none).
node() {
    swaymsg -t get_tree | jq -c '[.. | objects | select(.window_properties?.class? == "Pagora"
        and .window_properties?.transient_for? == null)][0]'
}
rect() { node | jq -r '"\(.rect.x) \(.rect.y) \(.rect.width) \(.rect.height)"'; }
shown() { [ "$(node)" != null ]; }
floating() { [ "$(node | jq -r .type)" = floating_con ]; }
sized() { [ "$(rect | cut -d' ' -f3,4)" = "400 500" ]; }
# letter X Y W H: a black pixel of the letters in that part of the window.
letter() {
    local x y w h found
    read -r x y w h < <(rect)
    grim "$T/full.png"
    found="$(convert "$T/full.png" -crop "${3}x${4}+$((x + $1))+$((y + $2))" -depth 8 txt:- |
        grep -m1 -i ' #000000 ' | cut -d: -f1)" || true
    [ -n "$found" ] || return 1
    echo "$((x + $1 + ${found%,*})) $((y + $2 + ${found#*,}))"
}
# page OUT: the window's pixels.
page() {
    local x y w h
    read -r x y w h < <(rect)
    grim -g "$x,$y ${w}x$h" "$1"
}

# A session bus of its own, as a desktop session has.
dbus-daemon --session --nofork --print-address=1 >"$T/bus.address" 2>"$T/bus.log" &
GUI_PIDS+=($!)
gui_wait_for 10 test -s "$T/bus.address" || fail "no dbus-daemon: $(cat "$T/bus.log")"
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$T/bus.address")"
export DBUS_SESSION_BUS_ADDRESS

dir="$T/run"
mkdir -p "$dir"
"$(dirname "$2")/make-book" 1 "$dir/book.txt" >/dev/null
cp "$2" "$dir/pagora"
printf '%s\r\n' '[热键]' 'RJ_鼠标中键=519' | iconv -f UTF-8 -t CP936 >"$dir/Pagora.ini"
(cd "$dir" && exec ./pagora "$dir/book.txt") >"$T/reader.log" 2>&1 &
READER=$!
GUI_PIDS+=("$READER")
READER_DIR="$T"
gui_wait_for 20 shown || fail "the reader's window did not appear"
sleep 1

check "$bed: the reader floats" gui_wait_for 5 floating
check "$bed: at its own size, 400x500" gui_wait_for 5 sized
skip "a click between the letters reaches the window below: XWayland gives the compositor no input shape"
skip "kept above a focused window: sway keeps no X11 window above others"
skip "Boss through the desktop: sway's portal has no global shortcuts"

# A press on the letters of the right half turns the page.
page "$T/before.png"
read -r lx ly < <(letter 220 20 160 400) || fail "no letters on the page's right half"
pointer "$lx" "$ly" click
turned() {
    page "$T/after.png"
    [ "$(compare -metric AE "$T/before.png" "$T/after.png" null: 2>&1 || true)" != 0 ]
}
check "$bed: a press on the letters turns the page" gui_wait_for 5 turned

# A drag on the letters moves the window.
read -r x0 y0 _ < <(rect)
read -r lx ly < <(letter 20 60 360 400) || fail "no letters to drag"
pointer "$lx" "$ly" press
for step in 10 20 40 60 80; do
    pointer "$((lx + step))" "$((ly + step / 2))"
    sleep 0.05
done
pointer "$((lx + 80))" "$((ly + 40))" release
moved() { read -r x y _ < <(rect) && [ "$x" -ne "$x0" ] && [ "$y" -ne "$y0" ]; }
check "$bed: a drag moves the window" gui_wait_for 5 moved

# Edge hiding. The window then bypasses the compositor's window management
# while partly off the screen: its place is read from its X server.
x_left() {
    local w
    for w in $(xdotool search --class '^Pagora$' 2>/dev/null); do
        if xwininfo -id "$w" | grep -q 'Width: 400'; then
            xwininfo -id "$w" | sed -n 's/ *Absolute upper-left X: *//p'
            return 0
        fi
    done
    return 1
}
read -r x y _ < <(rect)
ly=$((y + 250))
# X sees the pointer only over X11 windows: another X11 program's window (sway
# tiles it under the floating reader) is where the pointer goes.
xmessage -bg white "another program" >/dev/null 2>&1 &
GUI_PIDS+=($!)
gui_wait_for 10 sh -c "swaymsg -t get_tree | grep -q '\"class\": \"Xmessage\"'" ||
    fail "$bed: the other program's window did not show"
swaymsg -q '[class="Pagora"] move position 0 '"$y"
pointer 800 400
hidden() { [ "$(x_left)" -lt -300 ]; }
check "$bed: put at the left edge, it slides away when the pointer leaves it" gui_wait_for 5 hidden
pointer 0 "$ly"
back() { [ "$(x_left)" -ge 0 ]; }
check "$bed: and comes back when the pointer touches the strip" gui_wait_for 5 back

# Ended from outside, it keeps its page.
kill -TERM "$READER"
wait "$READER" 2>/dev/null || true
kept() { iconv -f CP936 -t UTF-8 "$dir/Bookmark.lst" | grep -q 'book'; }
check "$bed: ended, it keeps its place in Bookmark.lst" gui_wait_for 5 kept
