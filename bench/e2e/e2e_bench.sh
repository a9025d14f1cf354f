#!/usr/bin/env bash
# The end-to-end benchmark: the real pagora on a private X display (Xvfb and
# openbox), watched from outside by screen-probe, which reads the screen every
# millisecond or so. Every figure stands beside its baseline, measured in the
# same run:
#   - an empty start beside the start of a minimal Qt window;
#   - the first page of a classical novel of 2 MB (thousands of distinct
#     characters) minus an empty start, with the character widths kept from
#     an earlier run and without (a first start, or a new font);
#   - the first page of each book, from the process's start, minus an empty
#     start, beside an iconv command over the same file: the page under the
#     status line as it finally stands, and the status line with the page
#     count (a book of more than a chunk shows its first page before its
#     page count is known);
#   - peak resident memory once the chapter index is done, above an empty
#     start, beside the file's size;
#   - the memory left after the largest book is replaced by a small one,
#     beside a fresh start that opens the small one the same way;
#   - a click's release to the new page on screen (its status line, and the
#     whole page once it holds still), 20 quick clicks and 20 presses held
#     100 ms, beside the probe's own resolution.
# Usage: e2e_bench.sh BUILD_DIR [MEGABYTES...]   (default 100; books are kept
# in BUILD_DIR/e2e-books). $PAGORA_E2E_RUNS sets the timed runs per figure (5).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(realpath "$1")"
shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100)
runs="${PAGORA_E2E_RUNS:-5}"
probe="$build/bench/screen-probe"

source "$root/tests/gui/lib.sh"
gui_setup "$build/pagora" "$build/make-book"
echo "Machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo);" \
    "display $DISPLAY (Xvfb + openbox); load average at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
# The reader keeps measured character widths here between runs.
export XDG_CACHE_HOME="$GUI_TMP/cache"

dir="$GUI_TMP/run"
mkdir -p "$dir"
cp "$build/pagora" "$dir/pagora"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$dir/Pagora.ini"  # an existing settings file: no first-start message
books="$build/e2e-books"
mkdir -p "$books"

# book NAME MEGABYTES [make-book flags]: the path of a generated book, made once.
book() {
    local path="$books/$1.txt"
    [ -s "$path" ] || "$MAKE_BOOK" "$2" "$path" "${@:3}"
    echo "$path"
}
field() { sed -n "s/.*\\b$1=\\([-0-9.]*\\).*/\\1/p" | head -n1; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
worst() { sort -g | tail -n1; }
fmt() { awk -v v="$1" -v d="${2:-1}" 'BEGIN { printf "%.*f", d, v }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# keep PID: ended with the display when the benchmark exits.
keep() { GUI_PIDS+=("$1"); }
# stop PID: ends a kept reader and waits for it to be gone, so that the next
# start is not handed over to it.
stop() {
    kill "$1" 2>/dev/null || true
    gui_wait_for 10 sh -c "! kill -0 $1" || kill -9 "$1" 2>/dev/null || true
}

# --- an empty start: the time to the title page, and its memory ---------------
"$probe" capture "$GUI_TMP/empty.ref" -- "$dir/pagora" >/dev/null
empty_ms=()
empty_kb=()
for ((i = 0; i < runs; i++)); do
    out="$("$probe" open "$GUI_TMP/empty.ref" -- "$dir/pagora")"
    empty_ms+=("$(echo "$out" | field page_ms)")
    empty_kb+=("$(echo "$out" | field hwm_kb)")
done
empty_start="$(printf '%s\n' "${empty_ms[@]}" | median)"
empty_peak="$(printf '%s\n' "${empty_kb[@]}" | median)"
echo "Empty start: title page after $(fmt "$empty_start") ms; peak $(fmt "$((empty_peak / 1024))" 0) MB resident"

# --- the empty start beside a minimal Qt window, run for run ---------------------
minimal="$build/bench/minimal-window"
"$probe" capture "$GUI_TMP/minimal.ref" -- "$minimal" >/dev/null
pair_empty=() pair_minimal=() pair_ratio=()
for ((i = 0; i < runs; i++)); do
    e="$("$probe" open "$GUI_TMP/empty.ref" -- "$dir/pagora" | field page_ms)"
    m="$("$probe" open "$GUI_TMP/minimal.ref" -- "$minimal" | field page_ms)"
    pair_empty+=("$e") pair_minimal+=("$m") pair_ratio+=("$(ratio "$e" "$m")")
done
baseline_row="$(printf '| empty start beside a minimal Qt window | %s ms | %s ms | %s (≤ 1.3) |' \
    "$(fmt "$(printf '%s\n' "${pair_empty[@]}" | median)" 0)" \
    "$(fmt "$(printf '%s\n' "${pair_minimal[@]}" | median)" 0)" \
    "$(fmt "$(printf '%s\n' "${pair_ratio[@]}" | median)" 2)")"
echo "$baseline_row"

# --- a real novel's first page: a classical book of 2 MB -------------------------
# Each run is paired with an empty start just before it; "kept" runs find the
# widths an earlier run measured, "none kept" runs start without them (the
# empty start beside them finds the title page it keeps, as every empty
# start but the first does).
declare -a novel_rows
for kind in gbk utf8; do
    name="classic-$kind-2"
    flags=(--classical)
    [ "$kind" = utf8 ] && flags+=(--utf8)
    path="$(book "$name" 2 "${flags[@]}")"
    "$probe" capture "$GUI_TMP/$name.ref" --title "$name" -- "$dir/pagora" "$path" >/dev/null
    for cache in kept none; do
        diffs=() counts=() cpus=()
        for ((i = 0; i < runs; i++)); do
            e="$("$probe" open "$GUI_TMP/empty.ref" -- "$dir/pagora")"
            # The widths go; the title page the empty starts keep stays.
            [ "$cache" = none ] && rm -f "$XDG_CACHE_HOME"/pagora/widths-*
            p="$("$probe" open "$GUI_TMP/$name.ref" -- "$dir/pagora" "$path")"
            diffs+=("$(awk -v p="$(echo "$p" | field page_ms)" \
                -v e="$(echo "$e" | field page_ms)" 'BEGIN { print p - e }')")
            counts+=("$(awk -v p="$(echo "$p" | field first_page_ms)" \
                -v e="$(echo "$e" | field page_ms)" 'BEGIN { print p - e }')")
            cpus+=("$(awk -v p="$(echo "$p" | field page_cpu_ms)" \
                -v e="$(echo "$e" | field page_cpu_ms)" 'BEGIN { print p - e }')")
        done
        label="widths kept from an earlier run"
        [ "$cache" = none ] && label="no widths kept (first start, or a new font)"
        novel_rows+=("$(printf '| %s, %s MB, %s | %s ms | %s ms | %s ms | %s ms | ≤ 30 ms |' "$name" \
            "$(awk -v b="$(stat -c %s "$path")" 'BEGIN { printf "%.1f", b / 1048576 }')" "$label" \
            "$(fmt "$(printf '%s\n' "${diffs[@]}" | median)" 0)" "$(fmt "$(printf '%s\n' "${diffs[@]}" | worst)" 0)" \
            "$(fmt "$(printf '%s\n' "${cpus[@]}" | median)" 0)" \
            "$(fmt "$(printf '%s\n' "${counts[@]}" | median)" 0)")")
        echo "${novel_rows[-1]}"
    done
done

# --- first page and memory of each book ----------------------------------------
declare -a rows
for mb in "${sizes[@]}"; do
    for kind in gbk utf8 utf16le big5; do
        name="$kind-$mb"
        # Code page 936 and UTF-8: at most 0.7 of iconv's time, and for a book
        # of a gigabyte or more 0.5.
        limit=0.7
        [ "$mb" -ge 1000 ] && limit=0.5
        case "$kind" in
            utf8)
                path="$(book "$name" "$mb" --utf8)"
                iconv_cmd=(iconv -c -f UTF-8 -t CP936 -o /dev/null "$path")
                ;;
            utf16le)  # the code page 936 book as UTF-16 LE without a mark
                path="$books/$name.txt"
                [ -s "$path" ] || iconv -f CP936 -t UTF-16LE "$(book "gbk-$mb" "$mb")" >"$path"
                iconv_cmd=(iconv -f UTF-16LE -t GB18030 -o /dev/null "$path")
                limit=1.5
                ;;
            big5)  # the UTF-8 book in Big5 twice (it lacks half its simplified characters)
                path="$books/$name.txt"
                if [ ! -s "$path" ]; then
                    utf8="$(book "utf8-$mb" "$mb" --utf8)"
                    { iconv -c -f UTF-8 -t BIG5 "$utf8" || true; } >"$path.half"
                    cat "$path.half" "$path.half" >"$path" && rm -f "$path.half"
                fi
                iconv_cmd=(iconv -f BIG5 -t GB18030 -o /dev/null "$path")
                limit=1.5
                ;;
            *)
                path="$(book "$name" "$mb")"
                iconv_cmd=(iconv -f CP936 -t UTF-8 -o /dev/null "$path")
                ;;
        esac
        bytes="$(stat -c %s "$path")"
        n="$runs"
        [ "$mb" -ge 500 ] && n=$(((runs + 1) / 2))  # the large books: fewer runs
        # The warm-up: caches the file, and records what its first page looks like.
        "$probe" capture "$GUI_TMP/$name.ref" --title "$name" -- "$dir/pagora" "$path" >/dev/null
        pages=() iconvs=() ratios=() count_ratios=() peaks=()
        for ((i = 0; i < n; i++)); do
            ms="$("$probe" run -- "${iconv_cmd[@]}" | field ms)"
            out="$("$probe" open "$GUI_TMP/$name.ref" -- "$dir/pagora" "$path")"
            page="$(echo "$out" | field page_ms)"
            count="$(echo "$out" | field first_page_ms)"
            peak="$(echo "$out" | field hwm_kb)"
            iconvs+=("$ms")
            count_ratios+=("$(ratio "$(awk -v p="$count" -v e="$empty_start" 'BEGIN { print p - e }')" "$ms")")
            pages+=("$(awk -v p="$page" -v e="$empty_start" 'BEGIN { print p - e }')")
            ratios+=("$(ratio "$(awk -v p="$page" -v e="$empty_start" 'BEGIN { print p - e }')" "$ms")")
            peaks+=("$(awk -v p="$peak" -v e="$empty_peak" -v b="$bytes" 'BEGIN { print (p - e) * 1024 / b }')")
        done
        page="$(printf '%s\n' "${pages[@]}" | median)"
        ms="$(printf '%s\n' "${iconvs[@]}" | median)"
        r="$(printf '%s\n' "${ratios[@]}" | median)"
        m="$(printf '%s\n' "${peaks[@]}" | median)"
        c="$(printf '%s\n' "${count_ratios[@]}" | median)"
        rows+=("$(printf '| %s, %s MB | %s ms | %s ms | %s (≤ %s) | %s | %s (≤ 1.2) |' "$kind" "$mb" \
            "$(fmt "$page" 0)" "$(fmt "$ms" 0)" "$(fmt "$r" 2)" "$limit" "$(fmt "$c" 2)" "$(fmt "$m" 2)")")
        echo "${rows[-1]}"
    done
done

# --- memory given back: the largest book replaced by a small one ---------------
# open_by_dialog PID PATH NAME: 打开小说 from the context menu, the path typed
# into the open-file dialog; waits for the title NAME, then for the process to
# be idle, and prints its memory.
open_by_dialog() {
    local x y dialog
    read -r x y < <("$probe" text-pixel "$1") || gui_fail "no text to right-click"
    xdotool mousemove "$x" "$y" click 3
    sleep 0.5
    xdotool key --delay 200 Down Return
    has_box() { [ -n "$(gui_boxes)" ]; }
    gui_wait_for 10 has_box || gui_fail "the open-file dialog did not open"
    dialog="$(gui_boxes | head -n1)"
    xdotool windowactivate --sync "$dialog" key ctrl+a
    xdotool type --delay 10 "$2"
    xdotool key Return
    title_is() { [ "$(xdotool getwindowname "$(gui_main_window)")" = "$NAME" ]; }
    NAME="$3" gui_wait_for 60 title_is || gui_fail "the book $3 did not open"
    "$probe" idle "$1"
}
largest="${sizes[0]}"
for mb in "${sizes[@]}"; do [ "$mb" -gt "$largest" ] && largest="$mb"; done
small="$(book small-1 1)"
out="$("$probe" capture "$GUI_TMP/x.ref" --keep -- "$dir/pagora")"
pid="$(echo "$out" | field pid)"
keep "$pid"
fresh_kb="$(open_by_dialog "$pid" "$small" small-1 | field rss_kb)"
stop "$pid"
out="$("$probe" open "$GUI_TMP/gbk-$largest.ref" --keep -- "$dir/pagora" "$books/gbk-$largest.txt")"
pid="$(echo "$out" | field pid)"
keep "$pid"
loaded_kb="$(echo "$out" | field rss_kb)"
after_kb="$(open_by_dialog "$pid" "$small" small-1 | field rss_kb)"
stop "$pid"

# --- a click's release to the new page ------------------------------------------
clicks_book="$(book clicks-2 2)"
out="$("$probe" capture "$GUI_TMP/clicks.ref" --title clicks-2 --keep -- "$dir/pagora" "$clicks_book")"
pid="$(echo "$out" | field pid)"
keep "$pid"
"$probe" clicks "$pid" 20 0 >"$GUI_TMP/quick.txt"
"$probe" clicks "$pid" 20 100 >"$GUI_TMP/held.txt"
for series in quick held; do
    declare -a "${series}_ms=($(sed -n 's/click_ms=\([-0-9.]*\).*/\1/p' "$GUI_TMP/$series.txt"))"
    declare -a "${series}_whole_ms=($(sed -n 's/.*whole_ms=\([-0-9.]*\).*/\1/p' "$GUI_TMP/$series.txt"))"
done
stop "$pid"

echo
echo "End to end (the real program on Xvfb + openbox; medians of $runs runs, 1 GB books of fewer;"
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)):"
echo
echo "| start | pagora, empty | minimal Qt window | ratio, run for run |"
echo "|---|---|---|---|"
echo "$baseline_row"
echo
echo "| a real novel's first page | minus an empty start, run for run: median | worst | its CPU time above the empty start's (median; ticks of 10 ms) | with the page count shown: median | target |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${novel_rows[@]}"
echo
echo "| book | first page, minus an empty start ($(fmt "$empty_start" 0) ms) | iconv command | ratio | ratio with the page count shown | peak memory above the empty start ÷ file size |"
echo "|---|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "| memory given back | resident |"
echo "|---|---|"
echo "| gbk-$largest loaded, chapter index done | $((loaded_kb / 1024)) MB |"
echo "| then small-1 opened through the dialog | $((after_kb / 1024)) MB |"
echo "| baseline: a fresh start opening small-1 the same way | $((fresh_kb / 1024)) MB |"
echo "| difference (target ≤ 20 MB) | $(((after_kb - fresh_kb) / 1024)) MB |"
echo
echo "| click release to the new page on screen | status line: median | worst | whole page: median | worst | failed |"
echo "|---|---|---|---|---|---|"
for series in quick held; do
    declare -n values="${series}_ms" whole="${series}_whole_ms"
    label="20 quick clicks"
    [ "$series" = held ] && label="20 presses held 100 ms"
    failed="$(printf '%s\n' "${values[@]}" | awk '$1 < 0' | wc -l)"
    echo "| $label | $(printf '%s\n' "${values[@]}" | median) ms | $(printf '%s\n' "${values[@]}" | worst) ms" \
        "| $(printf '%s\n' "${whole[@]}" | median) ms | $(printf '%s\n' "${whole[@]}" | worst) ms | $failed |"
done
echo "(targets: median ≤ 30 ms, worst ≤ 100 ms; the probe reads the screen about every 1 ms;"
echo " the whole page is done at the last change of any of its pixels)"
