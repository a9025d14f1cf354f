#!/usr/bin/env bash
# One reader per user: a later start hands its book to the reader that runs
# (which opens it as a dropped file) and exits, also from another folder and
# for a name outside code page 936; a reader killed outright leaves a socket
# that does not block the next start.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir/books"
"$MAKE_BOOK" 0.2 "$dir/books/first.txt"
"$MAKE_BOOK" 0.2 "$dir/books/second.txt" --utf8
"$MAKE_BOOK" 0.2 "$dir/books/한글 書.txt"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no reset message

title_is() { [ "$(xdotool getwindowname "$MAIN_WINDOW")" = "$1" ]; }
main_windows() { gui_pagora_windows | while read -r w; do gui_is_transient "$w" || echo "$w"; done; }

# later_start [ARGS...]: a later start from the books folder, with a path
# relative to it; its exit status is LATER_STATUS.
later_start() {
    LATER_STATUS=0
    (cd "$dir/books" && timeout 20 "$dir/pagora" "$@") >>"$dir/later.log" 2>&1 || LATER_STATUS=$?
}

gui_start_reader "$dir" "$dir/books/first.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_check "the first start opens its book" gui_wait_for 10 title_is first

later_start second.txt
gui_check "a later start exits at once with status 0" test "$LATER_STATUS" = 0
gui_check "the running reader opens the book handed over" gui_wait_for 10 title_is second
gui_check "there is still one main window" test "$(main_windows | wc -l)" = 1

later_start
gui_check "a later start without a book exits with status 0" test "$LATER_STATUS" = 0
gui_check "and leaves the open book" title_is second

# A crash: the socket file stays behind.
kill -9 "$READER_PID"
wait "$READER_PID" 2>/dev/null || true
left_socket() { test -S "$(ls "$XDG_RUNTIME_DIR"/pagora*.socket | head -n1)"; }
gui_check "the killed reader left its socket" left_socket
gui_start_reader "$dir" "$dir/books/first.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_check "the next start is a reader of its own" gui_wait_for 10 title_is first
later_start second.txt
gui_check "and takes books from later starts" gui_wait_for 10 title_is second
test "$LATER_STATUS" = 0 || gui_fail "the later start ended with $LATER_STATUS"

# A start while the reader is still dying: it waits for the lock and reads.
dying="$MAIN_WINDOW"
kill -9 "$READER_PID"
gui_start_reader "$dir" "$dir/books/first.txt"
gui_wait_for 5 sh -c "! xwininfo -id $dying" || gui_fail "the killed reader's window stays"
MAIN_WINDOW="$(gui_main_window)"
gui_check "a start at once after a crash is a reader of its own" gui_wait_for 10 title_is first

later_start "한글 書.txt"
gui_check "a name outside code page 936 is handed over" test "$LATER_STATUS" = 0
gui_check "and opens" gui_wait_for 10 title_is "한글 書"
