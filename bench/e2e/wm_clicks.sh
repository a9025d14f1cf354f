#!/usr/bin/env bash
# A click's release to the new page on screen under window managers and
# compositors, side by side in one run: for each of WMS (default: openbox,
# then openbox with picom in its example configuration, then picom with
# shadows and fading off), the real pagora on a private X display, 20 quick
# clicks timed by screen-probe from the release to the last change of the
# whole page, and the turns that showed a frame without any letter on the
# way (the page blinked). openbox alone is the baseline.
# Usage: wm_clicks.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath "$1")"

if [ -z "${WM_CLICKS_ONE:-}" ]; then
    echo "Machine: $(nproc) cores; load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo
    echo "| window manager | status line: median | whole page: median | worst | failed | blinked |"
    echo "|---|---|---|---|---|---|"
    for wm in ${WMS:-openbox openbox+picom openbox+picom-plain}; do
        WM_CLICKS_ONE=1 GUI_WM="$wm" "$0" "$build" | tail -n1
    done
    echo "(load average at the end: $(cut -d' ' -f1-3 /proc/loadavg))"
    exit 0
fi

# One window manager: GUI_WM; "openbox+picom-plain" is picom without its
# example's shadows and fading.
label="$GUI_WM"
if [ "$GUI_WM" = openbox+picom-plain ]; then
    label="openbox+picom, shadows and fading off"
    export GUI_WM=openbox+picom GUI_PICOM_PLAIN=1
fi
source "$root/tests/gui/lib.sh"
gui_setup "$build/pagora" "$build/make-book" >/dev/null
probe="$build/bench/screen-probe"
dir="$GUI_TMP/run"
mkdir -p "$dir"
cp "$build/pagora" "$dir/pagora"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"
"$MAKE_BOOK" 2 "$dir/clicks.txt"
field() { sed -n "s/.*\\b$1=\\([-0-9.]*\\).*/\\1/p" | head -n1; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
out="$("$probe" capture "$GUI_TMP/clicks.ref" --title clicks --keep -- "$dir/pagora" "$dir/clicks.txt")"
pid="$(echo "$out" | field pid)"
GUI_PIDS+=("$pid")
"$probe" clicks "$pid" 20 0 >"$GUI_TMP/quick.txt"
status=($(sed -n 's/click_ms=\([-0-9.]*\).*/\1/p' "$GUI_TMP/quick.txt"))
whole=($(sed -n 's/.*whole_ms=\([-0-9.]*\).*/\1/p' "$GUI_TMP/quick.txt"))
failed="$(printf '%s\n' "${status[@]}" | awk '$1 < 0' | wc -l)"
blinked="$(grep -c 'blank_frames=[1-9]' "$GUI_TMP/quick.txt" || true)"
echo "| $label | $(printf '%s\n' "${status[@]}" | median) ms" \
    "| $(printf '%s\n' "${whole[@]}" | median) ms | $(printf '%s\n' "${whole[@]}" | sort -g | tail -n1) ms | $failed | $blinked of ${#whole[@]} |"
