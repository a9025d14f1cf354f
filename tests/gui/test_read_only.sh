#!/usr/bin/env bash
# The reader run as another, unprivileged user whose settings folder it may
# not write: it starts on the settings there, and a choice of 文字编码 (Big5
# on a GBK book) reads the page again all the same, while the status line
# says the choice could not be kept. Nothing is written in the folder, no
# temporary is left, and the reader goes on.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
    echo "skipped: running as another user needs root and setpriv"
    exit 0
fi
nobody=65534
# The user must reach the program, the book and the display's files.
chmod 755 "$GUI_TMP"
prog="$GUI_TMP/program"  # the program's folder: not the user's, so not writable
config="$GUI_TMP/ro-config"
mkdir -p "$prog" "$config/pagora"
cp "$PAGORA_BIN" "$prog/pagora"
"$MAKE_BOOK" 1 "$prog/book.txt"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$config/pagora/Pagora.ini"  # existing settings: no reset message
chmod -R a+rX,go-w "$prog" "$config"
home="$GUI_TMP/nobody-home"
runtime="$GUI_TMP/nobody-runtime"
mkdir -p "$home" "$runtime"
chown "$nobody:$nobody" "$home" "$runtime"
chmod 700 "$runtime"
ls -la "$config/pagora" >"$GUI_TMP/before"

READER_DIR="$GUI_TMP"  # where gui_fail finds reader.log
(cd "$prog" && exec env HOME="$home" XDG_RUNTIME_DIR="$runtime" XDG_CONFIG_HOME="$config" \
    setpriv --reuid=$nobody --regid=$nobody --clear-groups ./pagora "$prog/book.txt") \
    >>"$GUI_TMP/reader.log" 2>&1 &
READER_PID=$!
GUI_PIDS+=("$READER_PID")
MAIN_WINDOW="$(gui_main_window)"
title_is() { xdotool getwindowname "$MAIN_WINDOW" | grep -qx "$1"; }
gui_check "the book opens" gui_wait_for 20 title_is book
sleep 0.5
gui_settled_shot "$GUI_TMP/gbk.png"

menu() {
    local x y
    read -r x y < <(gui_text_pixel 40x12+20+7) || gui_fail "no letter in the status line"
    gui_menu "$x" "$y" "$@"
}
# 文字编码 is the eighth item; Big5 the fourth of its submenu.
menu Down Down Down Down Down Down Down Down Right Down Down Down Return
differs() {
    gui_page_shot "$GUI_TMP/now.png"
    ! gui_same_image "$1" "$GUI_TMP/now.png"
}
gui_check "the book is read again in Big5" gui_wait_for 10 differs "$GUI_TMP/gbk.png"
gui_settled_shot "$GUI_TMP/big5.png"
# The status line's right part: the header alone leaves it empty.
strip=220x14+180+4
before="$(gui_fraction "$GUI_TMP/gbk.png" "$strip" black)"
after="$(gui_fraction "$GUI_TMP/big5.png" "$strip" black)"
gui_check "the status line says the choice was not kept ($before, then $after dark)" \
    gui_compare "$after" '>' "$(awk -v b="$before" 'BEGIN { print b + 0.02 }')"
gui_check "the reader goes on" kill -0 "$READER_PID"
ls -la "$config/pagora" >"$GUI_TMP/after"
gui_check "nothing was written in the folder" cmp -s "$GUI_TMP/before" "$GUI_TMP/after"
gui_check "no temporary is left beside the program" test -z "$(ls "$prog" | grep -v '^pagora$\|^book.txt$')"
gui_pass "read-only folder"
