#!/usr/bin/env bash
# A soak on a real display: a 100 MB book, thousands of page turns by hotkey,
# wheel and clicks on the letters while the automatic turn (every second) and
# the edge-hide watch run, in the see-through look and in the opaque one; the
# side panel and the settings window opened and closed again and again; the
# book reloaded by a later start, through the open-file dialog and by a drop;
# the window slid off the edge and back. The reader must stay alive, must turn
# every page asked for (its page number is read back from the page-number
# box), must keep its memory under a stated bound, and must end through
# 退出软件 with exit code 0 and its automatic bookmark at the page reached.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"
DRAG_SOURCE="$(realpath "$3")"
PROBE="$(realpath "$5")"

dir="$GUI_TMP/run"
mkdir -p "$dir"
book="$dir/soak.txt"
"$MAKE_BOOK" 100 "$book"
book_kb=$(($(stat -c %s "$book") / 1024))
gui_reset_hotkeys | gui_write_settings "$dir/Pagora.ini"  # no reset message
# Wheel notches and clicks over the see-through page's background reach the
# desktop below, where openbox would switch to another desktop and take the
# reader out of sight: one desktop keeps it in place.
xdotool set_num_desktops 1
gui_wait_for 5 sh -c '[ "$(xdotool get_num_desktops)" = 1 ]' || gui_fail "openbox keeps its desktops"
soak_start=$SECONDS

gui_start_reader "$dir" "$book"
MAIN_WINDOW="$(gui_main_window)"
title_is() { [ "$(xdotool getwindowname "$MAIN_WINDOW")" = "$1" ]; }
gui_wait_for 30 title_is soak || gui_fail "the book did not open"
"$PROBE" idle "$READER_PID" >/dev/null  # the chapter index is done
LOOK=see-through

# --- what the soak watches ---------------------------------------------------
# Running, and not a process that has ended without being waited for yet.
alive() { grep -qs '^State:[[:space:]]*[^Z[:space:]]' "/proc/$READER_PID/status"; }
status_kb() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$READER_PID/status"; }
# The bound on resident memory: the book, held once in the reader's own code
# page, plus the program itself and what a reload briefly holds of both
# books. Measured on the 2-core test machine: about 55 MB for the program with
# a 2 MB book, and peaks of 216 to 234 MB through reloads of this book, that
# is the book plus 116 to 134 MB; the bound leaves about a third more. A book
# kept by mistake over a reload would pass it.
bound_kb=$((book_kb + 176 * 1024))
# sample WHAT: the reader still runs and its peak memory is within the bound;
# prints its memory after WHAT.
sample() {
    alive || gui_fail "the reader died during: $1"
    local peak_kb
    peak_kb="$(status_kb VmHWM)"
    printf '%-40s resident %4d MB, peak %4d MB, at %3d s\n' "$1" \
        "$(($(status_kb VmRSS) / 1024))" "$((peak_kb / 1024))" "$((SECONDS - soak_start))"
    [ "$peak_kb" -le "$bound_kb" ] ||
        gui_fail "after $1 the peak memory $((peak_kb / 1024)) MB passed $((bound_kb / 1024)) MB"
}
has_box() { [ -n "$(gui_boxes)" ]; }
no_box() { [ -z "$(gui_boxes)" ]; }
the_box() {
    gui_wait_for 10 has_box || gui_fail "$1 did not open"
    gui_boxes | head -n1
}

# A point to press on that is the page in either look, whatever page is
# shown: a letter of the book's name in the status line, or in the opaque
# look any point of the page.
page_point() {
    local wx wy
    if [ "$LOOK" = see-through ]; then
        gui_text_pixel 40x12+20+7 || gui_fail "no letter in the status line"
    else
        read -r wx wy < <(gui_window_xy)
        echo "$((wx + 300)) $((wy + 250))"
    fi
}
# menu KEYS...: pops up the context menu over the page and walks it. The
# menu is a box of the main window too: the keys wait for it, and the next
# box is looked for once it is gone.
menu() {
    local x y
    read -r x y < <(page_point) || gui_fail "no point of the page to press on"
    gui_menu "$x" "$y" "$@"
}
# The page shown, as the page-number box offers it (its initial text).
current_page() {
    menu Down Down Down Right Return  # 跳转阅读 → 页码跳转
    local box page="" tries=20
    box="$(the_box "the page-number box")"
    printf '' | xclip -selection clipboard
    xdotool windowactivate --sync "$box" key ctrl+a ctrl+c
    while [ -z "$page" ] && [ "$tries" -gt 0 ]; do
        sleep 0.1
        page="$(xclip -o -selection clipboard 2>/dev/null)" || true
        tries=$((tries - 1))
    done
    xdotool key Escape
    gui_wait_for 5 no_box || gui_fail "the page-number box stays open"
    [[ "$page" =~ ^[0-9]+$ ]] || gui_fail "the page-number box offered '$page'"
    echo "$page"
}
# jump KEYS TEXT: the item of 跳转阅读 reached by KEYS, TEXT typed and accepted.
jump() {
    menu Down Down Down Right $1 Return
    xdotool windowactivate --sync "$(the_box "a jump box")" key ctrl+a type "$2"
    xdotool key Return
    gui_wait_for 5 no_box || gui_fail "the jump box stays open"
}

# Turns are counted as sent and checked against the page read back: they may
# differ only by the automatic turns of the seconds between the two readings.
TURNS=0
NET=0
SEEN=0
PAGE=1
PAGE_AT=$SECONDS
# turned WHAT NET SENT: NET forward turns asked for in all, SENT turns asked for.
turned() {
    local now auto start=$SECONDS
    now="$(current_page)"
    auto=$((SECONDS - PAGE_AT + 1))
    gui_check "$1: $2 net pages asked for, $((now - PAGE)) turned ($auto s of automatic turns)" \
        test "$((now - PAGE))" -ge "$2" -a "$((now - PAGE))" -le "$(($2 + auto))"
    TURNS=$((TURNS + $3))
    NET=$((NET + $2))
    SEEN=$((SEEN + now - PAGE))
    PAGE="$now"
    PAGE_AT=$start
    sample "$1"
}
# keys N KEY: N presses of a hotkey in one burst.
keys() { xdotool key --delay 4 $(printf "$2 %.0s" $(seq "$1")); }
# wheel N BUTTON: N notches (5 toward the user: the next page) with the reader
# the active window.
wheel() {
    xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || true
    local wx wy
    read -r wx wy < <(gui_window_xy)
    xdotool mousemove $((wx + 300)) $((wy + 250)) click --repeat "$1" --delay 4 "$2"
}
# A letter of the right half of the page, as "x y" on the screen. The last
# page of a chapter may have none there: the automatic turn soon shows one.
letter() {
    local tries=30
    until "$PROBE" text-pixel "$READER_PID"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}
# clicks N: N presses on the right half of the page: each on a letter the
# probe finds in the see-through look (a press on the background goes to the
# desktop), in one burst in the opaque look. A letter can vanish under the
# pointer when the automatic turn shows the next page just before the press:
# that turn then stands in for the press in the count.
clicks() {
    local i x y wx wy
    if [ "$LOOK" = see-through ]; then
        for ((i = 0; i < $1; i++)); do
            read -r x y < <(letter) || gui_fail "no letter to press on"
            xdotool mousemove "$x" "$y" click 1
            sleep 0.25
        done
    else
        read -r wx wy < <(gui_window_xy)
        xdotool mousemove $((wx + 300)) $((wy + 250)) click --repeat "$1" --delay 40 1
    fi
}
sample "the book opened ($((book_kb / 1024)) MB)"
loaded_kb="$(status_kb VmRSS)"

# --- the automatic turn, every second ------------------------------------------
menu Down Down Down Down Return  # 自动翻页
xdotool windowactivate --sync "$(the_box "the interval box")" key ctrl+a type 1
xdotool key Return
gui_wait_for 5 no_box || gui_fail "the interval box stays open"
sleep 2
turned "the automatic turn" 0 0
gui_check "the automatic turn turns pages" test "$PAGE" -ge 2

panel_shown() {
    gui_page_shot "$GUI_TMP/panel.png"
    gui_compare "$(gui_fraction "$GUI_TMP/panel.png" 200x450+6+20 '#333333')" '>' 0.5
}
panel_hidden() { ! panel_shown; }
at() { [ "$(gui_window_xy)" = "$1 $2" ]; }
# switch_look: 取消透明 / 窗口透明.
switch_look() {
    menu Down Down Down Down Down Down Return
    sleep 0.5
    gui_page_shot "$GUI_TMP/look.png"
    local dark
    dark="$(gui_fraction "$GUI_TMP/look.png" 360x400+20+60 '#303536')"
    if [ "$LOOK" = see-through ]; then
        LOOK=opaque
        gui_check "the opaque look is on ($dark of the page dark)" gui_compare "$dark" '>' 0.5
    else
        LOOK=see-through
        gui_check "the see-through look is back ($dark of the page dark)" gui_compare "$dark" '<' 0.01
    fi
}

# Rounds 1 and 3 in the see-through look, round 2 in the opaque one.
for round in 1 2 3; do
    [ "$round" = 1 ] || switch_look

    # A reload, each round by another road; the book starts again at page 1.
    reload_at=$SECONDS
    case $round in
        1)
            code=0
            (cd "$dir" && timeout 20 ./pagora "$book") >>"$dir/later.log" 2>&1 || code=$?
            test "$code" = 0 || gui_fail "a later start ended with $code"
            how="handed over by a later start"
            ;;
        2)
            menu Down Return  # 打开小说
            xdotool windowactivate --sync "$(the_box "the open-file dialog")" key ctrl+a
            xdotool type --delay 5 "$book"
            xdotool key Return
            how="opened through the dialog"
            ;;
        3)
            # A real drag from another program, dropped on the page.
            "$DRAG_SOURCE" "$book" >/dev/null 2>&1 &
            source_pid=$!
            GUI_PIDS+=("$source_pid")
            gui_wait_for 10 xdotool search --onlyvisible --name '^drag-source$' ||
                gui_fail "the drag source did not appear"
            source_window="$(xdotool search --onlyvisible --name '^drag-source$' | head -n1)"
            sleep 0.3
            read -r sx sy < <(xdotool getwindowgeometry "$source_window" |
                sed -n 's/ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
            sx=$((sx + 60)) sy=$((sy + 40))
            read -r x y < <(page_point) || gui_fail "no point of the page to drop on"
            xdotool mousemove "$sx" "$sy" mousedown 1
            for step in 1 2 3 4 5 6 7 8; do
                xdotool mousemove "$((sx + (x - sx) * step / 8))" "$((sy + (y - sy) * step / 8))"
                sleep 0.15
            done
            sleep 0.4  # the drop target answers the last position first
            xdotool mouseup 1
            sleep 0.5
            kill "$source_pid" 2>/dev/null || true
            wait "$source_pid" 2>/dev/null || true
            how="dropped on the page"
            ;;
    esac
    gui_wait_for 10 no_box || gui_fail "round $round: a box stays open after the reload"
    "$PROBE" idle "$READER_PID" >/dev/null
    # The next reading shows the reload: counted from page 1 again.
    PAGE=1
    PAGE_AT=$reload_at
    sample "round $round: the book $how"

    n_clicks=20
    [ "$LOOK" = opaque ] && n_clicks=100
    before_kb="$(status_kb VmRSS)"
    keys 300 alt+2
    keys 100 alt+1
    wheel 300 5
    wheel 100 4
    clicks "$n_clicks"
    turned "round $round, $LOOK: hotkeys, wheel, clicks" $((400 + n_clicks)) $((800 + n_clicks))
    grown_kb=$(($(status_kb VmRSS) - before_kb))

    # The side panel: the history by its hotkey, the chapters from the "≡"
    # corner; a wheel notch or a press on the page hides it.
    read -r wx wy < <(gui_window_xy)
    keys 1 alt+5
    gui_wait_for 5 panel_shown || gui_fail "round $round: Alt+5 shows no panel"
    wheel 1 5
    gui_wait_for 5 panel_hidden || gui_fail "round $round: a wheel notch leaves the panel"
    if [ "$LOOK" = see-through ]; then
        read -r x y < <(gui_text_pixel 24x22+4+4) || gui_fail "no letter in the corner"
    else
        x=$((wx + 15)) y=$((wy + 15))
    fi
    xdotool mousemove "$x" "$y" click 1
    gui_wait_for 5 panel_shown || gui_fail "round $round: the corner shows no panel"
    # A letter can vanish under the pointer when the automatic turn shows the
    # next page just before the press, which then reaches the desktop: the
    # press is made again on a letter of the new page.
    for _ in 1 2 3; do
        read -r x y < <(letter) || gui_fail "no letter beside the panel"
        xdotool mousemove "$x" "$y" click 1
        gui_wait_for 2 panel_hidden && break
    done
    panel_hidden || gui_fail "round $round: a press leaves the panel"
    TURNS=$((TURNS + 2))
    sample "round $round: the side panel"

    # The settings window, closed by the window manager.
    menu Down Down Down Down Down Down Down Return  # 系统设置
    xdotool windowactivate --sync "$(the_box "the settings window")" key --clearmodifiers alt+F4
    gui_wait_for 5 no_box || gui_fail "round $round: the settings window stays open"
    sample "round $round: the settings window"

    # Edge hiding: pushed against the left edge the window slides away and
    # comes back when the pointer touches its strip.
    xdotool windowmove "$MAIN_WINDOW" 0 100
    xdotool mousemove 700 400
    gui_wait_for 5 at -398 100 || gui_fail "round $round: the window does not slide away"
    xdotool mousemove 0 300
    gui_wait_for 5 at 0 100 || gui_fail "round $round: the window does not come back"
    # Moved until it stays: for a moment after coming back the reader asks
    # the window manager again for the place it came back to.
    move_back() { xdotool windowmove "$MAIN_WINDOW" 50 50 && sleep 0.3 && at 50 50; }
    gui_wait_for 5 move_back || gui_fail "round $round: the window does not move back"
    sample "round $round: edge hiding"
done
# The last round's turns come after every window, box and look has been used
# once: what they add is what turning pages keeps. Measured: 0 to 3 MB for
# 820 turns, as glyphs of the face are cached; a leak of 10 kB a turn would
# pass the limit.
gui_check "the last round's $((800 + n_clicks)) turns kept $((grown_kb / 1024)) MB more (at most 8 MB)" \
    test "$grown_kb" -le $((8 * 1024))
echo "pages turned: $TURNS by hand, $NET of them net forward; the page read back moved $SEEN forward"
gui_check "thousands of pages were turned" test "$TURNS" -ge 2000

# --- the end -----------------------------------------------------------------
menu Down Down Down Down Return  # 自动翻页 again: off
sleep 1.2
turned "the automatic turn switched off" 2 0  # the two turns of the side panel
final="$PAGE"
jump Down 100  # 比率跳转 to the last page
pages="$(current_page)"
jump "" "$final"  # 页码跳转 back
gui_check "the automatic turn is off and the jumps came back to page $final of $pages" \
    test "$(current_page)" = "$final"

peak_kb="$(status_kb VmHWM)"
gui_check "the peak memory $((peak_kb / 1024)) MB stays under $((bound_kb / 1024)) MB" \
    test "$peak_kb" -le "$bound_kb"
echo "resident $(($(status_kb VmRSS) / 1024)) MB at the end, $((loaded_kb / 1024)) MB after the first load"

menu Up Return  # 退出软件
gone() { ! alive; }
gui_check "退出软件 ends the reader" gui_wait_for 15 gone
code=0
wait "$READER_PID" || code=$?
gui_check "the reader exits with code 0 (got $code)" test "$code" = 0
line="$(gui_utf8 "$dir/Bookmark.lst" | tr -d '\r' | grep -A1 -x "soak|:|$book" | tail -n1)"
progress="$(echo "$line" | sed -n 's/^\.\.\.\([0-9.]*\)%|:|A .*/\1/p')"
expected="$(awk -v n="$final" -v p="$pages" 'BEGIN { printf "%.4f", int(n / p * 1e6 + 0.5) / 1e4 }')"
gui_check "Bookmark.lst holds the book at page $final of $pages: $progress% ($expected% expected)" \
    awk -v a="${progress:--1}" -v b="$expected" 'BEGIN { exit !(a > 0 && a - b < 1e-9 && b - a < 1e-9) }'
echo "soak time: $((SECONDS - soak_start)) s"
