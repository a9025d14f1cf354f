#!/usr/bin/env bash
# The reader when things go wrong around it, on a real display:
# - a temporary file left by a crash is removed at start, a young one stays;
# - a book of NUL bytes only, and one too large for this machine, each get
#   their box, and the title page comes back;
# - two readers (one per display) writing one Bookmark.lst keep both entries;
# - without a runtime folder, a folder another user made in /tmp in the
#   reader's name does not switch the one-reader rule off, and a socket and
#   lock deleted under the running reader are made again (as root only);
# - the X server killed under the reader: the automatic bookmark is written.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

faults_cleanup() {
    local pid
    for pid in "${GUI_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${GUI_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
    if [ -n "${OTHERS_DIR:-}" ]; then rmdir "$OTHERS_DIR" 2>/dev/null || true; fi
    gui_cleanup
}
trap faults_cleanup EXIT

"$MAKE_BOOK" 1 "$GUI_TMP/甲.txt"
"$MAKE_BOOK" 1 "$GUI_TMP/乙.txt"
existing_settings() { printf '[\xd7\xd6\xcc\xe5]\r\n' >"$1/Pagora.ini"; }  # no reset message
has_box() { [ -n "$(gui_boxes)" ]; }
no_box() { [ -z "$(gui_boxes)" ]; }
title_is() { [ "$(xdotool getwindowname "$MAIN_WINDOW")" = "$1" ]; }
gone() { ! kill -0 "$1" 2>/dev/null; }
main_windows() { gui_pagora_windows | while read -r w; do gui_is_transient "$w" || echo "$w"; done; }
# entry DIR NAME KIND: Bookmark.lst in DIR holds NAME's entry of KIND (A or M).
entry() { gui_utf8 "$1/Bookmark.lst" | grep -A1 "^$2|:|" | grep -q "^\.\.\.[0-9.]*%|:|$3 "; }
# later_start DIR BOOK: a later start of the reader in DIR; its status is LATER.
later_start() {
    LATER=0
    (cd "$1" && timeout 20 ./pagora "$2") >>"$GUI_TMP/later.log" 2>&1 || LATER=$?
}

# --- Litter, and books that are nothing ----------------------------------
dir="$GUI_TMP/litter"
mkdir -p "$dir"
existing_settings "$dir"
printf 'half a file' >"$dir/Bookmark.lst.tmp-Ab12Cd"
touch -d '2 minutes ago' "$dir/Bookmark.lst.tmp-Ab12Cd"
printf 'being written' >"$dir/Bookmark.lst.tmp-young1"
gui_start_reader "$dir"
MAIN_WINDOW="$(gui_main_window)"
gui_check "a stale temporary file is removed at start" \
    gui_wait_for 5 test ! -e "$dir/Bookmark.lst.tmp-Ab12Cd"
gui_check "a young one stays" test -e "$dir/Bookmark.lst.tmp-young1"
gui_settled_shot "$GUI_TMP/title.png"

head -c 1024 /dev/zero >"$GUI_TMP/zeros.txt"
truncate -s 3M "$GUI_TMP/sparse.txt"
books=(zeros sparse)
# A sparse file twice the size of the memory: no machine that refuses to
# promise more memory than it has can load it (one that promises anything
# would read it for ever).
if [ "$(cat /proc/sys/vm/overcommit_memory)" != 1 ]; then
    memory_kb="$(sed -n 's/^MemTotal: *\([0-9]*\) kB/\1/p' /proc/meminfo)"
    swap_kb="$(sed -n 's/^SwapTotal: *\([0-9]*\) kB/\1/p' /proc/meminfo)"
    truncate -s "$(((memory_kb + swap_kb) * 2))K" "$GUI_TMP/huge.txt"
    books+=(huge)
else
    echo "skipped: a file too large to load (this machine promises any amount of memory)"
fi
for name in "${books[@]}"; do
    later_start "$dir" "$GUI_TMP/$name.txt"
    gui_check "$name: the book is handed to the reader" test "$LATER" = 0
    gui_check "$name: a box says why the book does not open" gui_wait_for 20 has_box
    xdotool windowactivate --sync "$(gui_boxes | head -n1)" key --clearmodifiers Return
    gui_wait_for 5 no_box || gui_fail "$name: the box stays open"
    gui_settled_shot "$GUI_TMP/after.png"
    gui_check "$name: the title page is shown again" gui_same_image "$GUI_TMP/title.png" "$GUI_TMP/after.png"
done
kill "$READER_PID"
gui_wait_for 10 gone "$READER_PID" || gui_fail "the reader did not end"

# --- Two readers, one Bookmark.lst -----------------------------------------
dir="$GUI_TMP/two"
mkdir -p "$dir"
existing_settings "$dir"
printf 'old|:|/old.txt\r\n...10%%|:|M 1-1 0:0:0\r\n' >"$dir/Bookmark.lst"
gui_start_reader "$dir" "$GUI_TMP/甲.txt"
first="$READER_PID"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 title_is 甲 || gui_fail "the first reader's book did not open"
# The second reader shows on a display of its own, from the same folder.
second_display=""
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    n=$((RANDOM % 800 + 150))
    [ -e "/tmp/.X$n-lock" ] && continue
    # -noreset: otherwise Xvfb starts itself anew when xdpyinfo, its only
    # client, leaves, and a reader that connects at that moment fails.
    Xvfb ":$n" -screen 0 800x600x24 -noreset -nolisten tcp >"$GUI_TMP/xvfb2.log" 2>&1 &
    GUI_PIDS+=($!)
    if gui_wait_for 10 env DISPLAY=":$n" xdpyinfo; then
        second_display=":$n"
        break
    fi
done
[ -n "$second_display" ] || gui_fail "no second display"
(cd "$dir" && DISPLAY="$second_display" exec ./pagora "$GUI_TMP/乙.txt") >>"$dir/second.log" 2>&1 &
second=$!
GUI_PIDS+=("$second")
second_title() { DISPLAY="$second_display" xdotool search --name '^乙$' >/dev/null; }
if ! gui_wait_for 20 second_title; then
    echo "--- the second reader's output, and its display's windows:" >&2
    cat "$dir/second.log" >&2 || true
    DISPLAY="$second_display" xwininfo -root -tree >&2 || true
    kill -0 "$second" 2>/dev/null || echo "(the second reader has ended)" >&2
    gui_fail "a reader of its own runs on another display"
fi
gui_pass "a reader of its own runs on another display"
kill -TERM "$second"
gui_wait_for 10 gone "$second" || gui_fail "the second reader did not end"
gui_check "the second reader wrote its entry" entry "$dir" 乙 A
kill -TERM "$first"
gui_wait_for 10 gone "$first" || gui_fail "the first reader did not end"
gui_check "the first reader kept the second's entry" entry "$dir" 乙 A
gui_check "and wrote its own" entry "$dir" 甲 A
gui_check "and kept the entry that was there" entry "$dir" old M

if [ "$(id -u)" = 0 ]; then
    # --- Another user's folder in /tmp; lock and socket deleted ------------
    OTHERS_DIR="/tmp/pagora-$(id -u)"
    if [ -e "$OTHERS_DIR" ]; then
        OTHERS_DIR=""  # not ours to change: the case runs without it
    else
        mkdir -m 0755 "$OTHERS_DIR"
        chown 65534:65534 "$OTHERS_DIR"
    fi
    dir="$GUI_TMP/shared-tmp"
    mkdir -p "$dir"
    existing_settings "$dir"
    saved_runtime="$XDG_RUNTIME_DIR"
    unset XDG_RUNTIME_DIR
    export XDG_CACHE_HOME="$GUI_TMP/cache"
    gui_start_reader "$dir" "$GUI_TMP/甲.txt"
    MAIN_WINDOW="$(gui_main_window)"
    gui_wait_for 20 title_is 甲 || gui_fail "the reader's book did not open"
    later_start "$dir" "$GUI_TMP/乙.txt"
    gui_check "without a runtime folder a later start hands its book over" test "$LATER" = 0
    gui_check "and the running reader opens it" gui_wait_for 10 title_is 乙
    gui_check "there is one main window" test "$(main_windows | wc -l)" = 1
    gui_check "nothing was made in the other user's folder" \
        test -z "$(ls -A "${OTHERS_DIR:-/nonexistent}" 2>/dev/null)"
    rm -f "$XDG_CACHE_HOME"/pagora-*/pagora*.socket "$XDG_CACHE_HOME"/pagora-*/pagora*.lock
    made_again() { ls "$XDG_CACHE_HOME"/pagora-*/pagora*.socket "$XDG_CACHE_HOME"/pagora-*/pagora*.lock; }
    gui_check "the reader makes its deleted socket and lock again" gui_wait_for 5 made_again
    later_start "$dir" "$GUI_TMP/甲.txt"
    gui_check "a later start then hands its book over" test "$LATER" = 0
    gui_check "and the running reader opens it" gui_wait_for 10 title_is 甲
    gui_check "there is still one main window" test "$(main_windows | wc -l)" = 1
    kill "$READER_PID"
    gui_wait_for 10 gone "$READER_PID" || gui_fail "the reader did not end"
    export XDG_RUNTIME_DIR="$saved_runtime"
    unset XDG_CACHE_HOME
else
    echo "skipped: another user's folder in /tmp (it needs root)"
fi

# --- The X server dies under the reader (last: the display goes) ----------
dir="$GUI_TMP/dead-display"
mkdir -p "$dir"
existing_settings "$dir"
gui_start_reader "$dir" "$GUI_TMP/甲.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_wait_for 20 title_is 甲 || gui_fail "the book did not open"
for _ in 1 2 3; do
    xdotool key --clearmodifiers alt+2
    sleep 0.3
done
kill -KILL "${GUI_PIDS[0]}"  # the display's Xvfb, started first
gui_check "the reader ends with its display" gui_wait_for 10 gone "$READER_PID"
gui_check "the killed X server left the automatic bookmark" entry "$dir" 甲 A
progress="$(gui_utf8 "$dir/Bookmark.lst" | sed -n 's/^\.\.\.\([0-9.]*\)%|:|A .*/\1/p')"
gui_check "at the page turned to ($progress%)" gui_compare "${progress:-0}" '>' 0
