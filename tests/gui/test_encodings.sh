#!/usr/bin/env bash
# Encodings on a real display: a UTF-16 book without a byte-order mark given
# on the command line shows its Chinese text as its code page 936 twin does;
# 文字编码 → UTF-16BE reads it again in that order (another page, and the
# choice is kept for the book), and 自动 brings the first page back and
# forgets the choice. Bookmark.lst is not touched by either.
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 1 "$dir/twin.txt"
iconv -f CP936 -t UTF-16LE "$dir/twin.txt" >"$dir/宽字.txt"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no reset message
printf 'x|:|/elsewhere/x.txt\r\n...50%%|:|M 1-1 0:0:5\r\n' >"$dir/Bookmark.lst"
cp "$dir/Bookmark.lst" "$GUI_TMP/bookmarks-before"

gui_start_reader "$dir" "$dir/宽字.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_check "the window title is the book's name" \
    gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx '宽字'"
sleep 0.5
gui_settled_shot "$GUI_TMP/utf16.png"
body="$(gui_fraction "$GUI_TMP/utf16.png" 360x400+20+40 black)"
gui_check "page text is drawn ($body dark)" gui_compare "$body" '>' 0.05

# menu KEYS...: the context menu over a letter of the status line (there
# whatever the page shows), walked with KEYS.
menu() {
    local x y
    read -r x y < <(gui_text_pixel 40x12+20+7) || gui_fail "no letter in the status line"
    gui_menu "$x" "$y" "$@"
}
choice_is() { grep -q "$1" "$dir/BookChoices.lst" 2>/dev/null; }
no_choice() { ! grep -q "encoding" "$dir/BookChoices.lst" 2>/dev/null; }
differs() { ! gui_same_image "$1" "$2"; }
shows_now() {
    gui_page_shot "$GUI_TMP/now.png"
    gui_same_image "$1" "$GUI_TMP/now.png"
}

# 文字编码 is the eighth item; UTF-16BE the last of its submenu.
menu Down Down Down Down Down Down Down Down Right Down Down Down Down Down Down Return
gui_check "the choice is kept for the book" gui_wait_for 10 choice_is "UTF-16BE"
sleep 0.5
gui_settled_shot "$GUI_TMP/utf16be.png"
gui_check "the book is read again in the other order" differs "$GUI_TMP/utf16.png" "$GUI_TMP/utf16be.png"

menu Down Down Down Down Down Down Down Down Right Return  # 自动
gui_check "自动 forgets the choice" gui_wait_for 10 no_choice
gui_check "自动 brings the page back" gui_wait_for 10 shows_now "$GUI_TMP/utf16.png"
gui_check "Bookmark.lst is untouched" cmp -s "$dir/Bookmark.lst" "$GUI_TMP/bookmarks-before"
gui_pass "encodings"
