#!/usr/bin/env bash
# Ending the reader on a real display: the menu item 退出软件, the window
# manager's close (Alt+F4 under openbox), another client destroying the
# window, and SIGTERM, SIGINT and SIGHUP all end it with exit code 0 through
# the same shutdown, which writes Bookmark.lst with the automatic bookmark of
# the book being read. A signal that arrives during a load ends it too.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

book="$GUI_TMP/长篇.txt"
"$MAKE_BOOK" 2 "$book"

# start_reading NAME: a reader in its own directory with the book open.
start_reading() {
    local dir="$GUI_TMP/$1"
    mkdir -p "$dir"
    printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # no reset message
    gui_start_reader "$dir" "$book"
    MAIN_WINDOW="$(gui_main_window)"
    gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx '长篇'" ||
        gui_fail "$1: the book did not open"
    sleep 0.3
}

# ends_with_zero WHAT: the reader ends within 10 s with exit code 0.
ends_with_zero() {
    local tries=100
    while kill -0 "$READER_PID" 2>/dev/null && [ "$tries" -gt 0 ]; do
        sleep 0.1
        tries=$((tries - 1))
    done
    kill -0 "$READER_PID" 2>/dev/null && gui_fail "$1: the reader still runs"
    local code=0
    wait "$READER_PID" || code=$?
    gui_check "$1: exit code 0 (got $code)" test "$code" = 0
}


# saved WHAT: Bookmark.lst holds the book's automatic bookmark.
saved() {
    gui_check "$1: Bookmark.lst holds the book's automatic bookmark" \
        sh -c "iconv -f CP936 -t UTF-8 '$READER_DIR/Bookmark.lst' | grep -q '长篇' &&
               grep -qa '%|:|A ' '$READER_DIR/Bookmark.lst'"
}

start_reading menu
read -r x y < <(gui_text_pixel 300x400+20+40) || gui_fail "no text to right-click"
xdotool mousemove "$x" "$y" click 3
sleep 0.5
xdotool key --delay 150 Up Return  # 退出软件, the last item
ends_with_zero "退出软件"
saved "退出软件"

start_reading close
xdotool windowactivate --sync "$MAIN_WINDOW" key --clearmodifiers alt+F4
ends_with_zero "the window manager's close"
saved "the window manager's close"

start_reading destroyed
xdotool windowclose "$MAIN_WINDOW"
ends_with_zero "the window destroyed by another client"
saved "the window destroyed by another client"

for signal in TERM INT HUP; do
    start_reading "sig$signal"
    kill -s "$signal" "$READER_PID"
    ends_with_zero "SIG$signal"
    saved "SIG$signal"
done

# A signal in the middle of loading a large book.
big="$GUI_TMP/big.txt"
"$MAKE_BOOK" 60 "$big"
dir="$GUI_TMP/loading"
mkdir -p "$dir"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"
gui_start_reader "$dir" "$big"
MAIN_WINDOW="$(gui_main_window)"
sleep 0.4
kill -s TERM "$READER_PID"
ends_with_zero "SIGTERM during a load"
gui_check "SIGTERM during a load: Bookmark.lst is written" test -f "$dir/Bookmark.lst"
