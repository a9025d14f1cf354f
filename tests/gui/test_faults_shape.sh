#!/usr/bin/env bash
# A fault test: a large window over a dense page keeps its letters. Its shape
# has tens of thousands of rectangles, more than one request of the core
# protocol holds; the window must still show its letters in every corner and
# take clicks on them.
GUI_SCREEN=1600x1200
source "$(dirname "$0")/lib.sh"
gui_setup "$@"

dir="$GUI_TMP/run"
mkdir -p "$dir"
"$MAKE_BOOK" 2 "$dir/book.txt"
printf '%s\n' '[窗口]' '窗口宽度=1200' '窗口高度=900' | gui_write_settings "$dir/Pagora.ini"
gui_start_reader "$dir" "$dir/book.txt"
MAIN_WINDOW="$(gui_main_window)"
gui_check "the book opens" gui_wait_for 20 sh -c "xdotool getwindowname $MAIN_WINDOW | grep -qx book"
gui_check "the window is 1200x900" gui_wait_for 5 sh -c \
    "xdotool getwindowgeometry $MAIN_WINDOW | grep -q 'Geometry: 1200x900'"

extents() { xwininfo -id "$MAIN_WINDOW" -shape | sed -n 's/.*indow shape extents: *//p' | head -n1; }
wide_shape() {
    local e w h
    e="$(extents)"
    w="${e%%x*}"
    h="${e#*x}"
    h="${h%%+*}"
    [ "${w:-0}" -ge 1000 ] && [ "${h:-0}" -ge 800 ]
}
gui_wait_for 20 wide_shape || true
if [ -n "$(extents)" ] || [ "${GUI_WM:-openbox}" = openbox ]; then
    gui_check "the shape spans the page ($(extents))" wide_shape
else
    # Under a compositor the page is see-through by its pixels' alpha, and
    # only the input shape (which xwininfo does not show) follows the
    # letters: the clicks below check it.
    gui_pass "the window is not shaped under $GUI_WM: a compositor blends it"
fi

read -r wx wy < <(gui_window_xy)
gui_screenshot "$GUI_TMP/full.png"
convert "$GUI_TMP/full.png" -crop "1200x900+$wx+$wy" +repage "$GUI_TMP/page.png"
# Each quarter of the page, the last one beyond what a single request covers.
for quarter in 560x420+20+40 560x420+620+40 560x420+20+460 560x420+620+460; do
    dark="$(gui_fraction "$GUI_TMP/page.png" "$quarter" black)"
    gui_check "letters show in the quarter $quarter ($dark dark)" gui_compare "$dark" '>' 0.03
done

# A click between the letters in the far corner goes to the window below:
# the page stays.
read -r x y < <(gui_find_pixel "$GUI_TMP/page.png" 300x200+860+660 '#FFFFFF') ||
    gui_fail "no background in the bottom-right corner"
xdotool mousemove $((wx + x)) $((wy + y)) click 1
sleep 1
gui_screenshot "$GUI_TMP/full.png"
convert "$GUI_TMP/full.png" -crop "1200x900+$wx+$wy" +repage "$GUI_TMP/after.png"
gui_check "a click between the letters in the far corner leaves the page" \
    gui_same_image "$GUI_TMP/page.png" "$GUI_TMP/after.png"

# A click on a letter in the far corner reaches the reader: the page turns.
read -r x y < <(gui_find_pixel "$GUI_TMP/page.png" 300x200+860+660 '#000000') ||
    gui_fail "no letter in the bottom-right corner"
xdotool mousemove $((wx + x)) $((wy + y)) click 1
turned() {
    gui_screenshot "$GUI_TMP/full.png"
    convert "$GUI_TMP/full.png" -crop "1200x900+$wx+$wy" +repage "$GUI_TMP/after.png"
    ! gui_same_image "$GUI_TMP/page.png" "$GUI_TMP/after.png"
}
gui_check "a click on a letter in the far corner turns the page" gui_wait_for 10 turned
