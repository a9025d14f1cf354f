#!/usr/bin/env bash
# Makes README's picture, docs/screenshot.png (or the file named): the real
# reader, built from this tree, on a virtual display (Xvfb and openbox) over
# a desktop of a coloured backdrop and a document in another window, with a
# generated novel open.
#   scripts/screenshot.sh [OUT.png]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/docs/screenshot.png}")"
build="${PAGORA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" test
PAGORA_BUILD_DIR="$build" PAGORA_TARGETS="pagora make-book" "$root/scripts/build.sh"

tmp="$(mktemp -d)"
pids=()
cleanup() {
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[$i]}" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

exec {numbers}< <(exec Xvfb -displayfd 1 -screen 0 1024x640x24 -noreset -nolisten tcp 2>/dev/null)
pids+=($!)
read -r -t 20 -u "$numbers" number
export DISPLAY=":$number" HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/runtime" XDG_CONFIG_HOME="$tmp/config"
export XDG_CACHE_HOME="$tmp/cache" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_SESSION_TYPE
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# The desktop: a backdrop, and a document open in another program's window.
convert -size 1024x640 gradient:'#5b7f95-#c9d6c3' "$tmp/backdrop.png"
hsetroot -fill "$tmp/backdrop.png" >/dev/null
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
lines=()
for y in $(seq 44 22 390); do lines+=(-draw "rectangle 30,$y $((300 + (y * 37) % 230)),$((y + 9))"); done
convert -size 560x420 xc:white -fill '#d0d4da' "${lines[@]}" \
    -fill '#8fa3b8' -draw 'rectangle 30,14 250,28' "$tmp/document.png"
display -title "report.txt" -geometry +330+90 "$tmp/document.png" &
pids+=($!)
sleep 1

# The reader, a copy in a folder of its own with a generated novel.
mkdir -p "$tmp/reader"
cp "$build/pagora" "$tmp/reader/pagora"
printf '[\xd7\xd6\xcc\xe5]\r\n' >"$tmp/reader/Pagora.ini"  # no first start's message
cat <<'BOOK' | iconv -f UTF-8 -t GB18030 | sed 's/$/\r/' >"$tmp/reader/长篇小说.txt"
第一章 雨夜

　　雨是傍晚下起来的，先是几点，落在窗台的铁皮上，叮叮地响，后来便连成了线，把街对面的灯光都揉碎了。

　　林远把最后一份报表存好，抬头看了看墙上的钟，已经过了七点。办公室里只剩下他一个人，空调低低地嗡着，打印机的指示灯一明一灭，像是谁在黑暗里眨眼。

　　他并不急着回去。家里没有人等，冰箱里也只有半盒牛奶。他给自己泡了一杯茶，茶叶在杯底慢慢舒展开来，水色一点一点地黄了。

　　楼下传来自行车的铃声，有人在雨里喊另一个人的名字，喊了两声，没有应答，便也不喊了。林远端着杯子走到窗前，玻璃上映出他自己的脸，还有身后那一排排空着的座位。

　　他想起小时候，外婆家的屋檐也是这样滴水的。那时候他坐在门槛上，数着水珠落进石槽里，数到一百，外婆就会端出一碗热腾腾的馄饨来。

　　茶凉了一半，雨却没有要停的意思。他回到桌前，关掉报表，打开了一个新的文档，在第一行敲下了四个字：雨夜来信。
BOOK
(cd "$tmp/reader" && exec ./pagora "$tmp/reader/长篇小说.txt") >"$tmp/reader.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    xdotool search --name '^长篇小说$' >/dev/null 2>&1 && break
    sleep 0.2
done
window="$(xdotool search --name '^长篇小说$' | head -n1)" || {
    echo "the reader did not open the book: $(cat "$tmp/reader.log")" >&2
    exit 1
}
xdotool windowmove "$window" 240 70
sleep 2
import -window root -strip "$out"
echo "Wrote $out"
