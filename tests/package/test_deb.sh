#!/usr/bin/env bash
# The Debian package on this machine (as root; CI runs it): installed with
# apt-get and its dependencies, `pagora --version` says the package's
# version, the reader starts from /usr/bin on a display of its own and ends
# on SIGTERM, and removing the package leaves none of its files.
#   test_deb.sh pagora_VERSION_ARCH.deb
set -euo pipefail
deb="$(realpath "$1")"
tmp="$(mktemp -d)"
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq "$deb" >"$tmp/apt.log" 2>&1 || fail "apt-get install: $(tail -n 5 "$tmp/apt.log")"
dpkg-query -L pagora >"$tmp/files"
echo "ok: installed with apt-get ($(wc -l <"$tmp/files") paths)"

want="pagora $(dpkg-deb -f "$deb" Version)"
[ "$(/usr/bin/pagora --version)" = "$want" ] || fail "pagora --version says $(/usr/bin/pagora --version)"
echo "ok: /usr/bin/pagora --version: $want"

# A display of its own: Xvfb picks a free number and writes it to the pipe.
exec {numbers}< <(exec Xvfb -displayfd 1 -screen 0 1024x768x24 -noreset -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -t 20 -u "$numbers" number || fail "Xvfb did not start"
for _ in $(seq 100); do DISPLAY=":$number" xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
mkdir -m 700 "$tmp/runtime"
(cd "$tmp" && env -i DISPLAY=":$number" HOME="$tmp" XDG_RUNTIME_DIR="$tmp/runtime" LANG=C.UTF-8 \
    /usr/bin/pagora >"$tmp/reader.log" 2>&1) &
reader=$!
for _ in $(seq 100); do
    DISPLAY=":$number" xdotool search --class Pagora >/dev/null 2>&1 && break
    sleep 0.2
done
DISPLAY=":$number" xdotool search --class Pagora >/dev/null 2>&1 ||
    fail "no window of the installed reader: $(cat "$tmp/reader.log")"
[ -f "$tmp/.config/pagora/Pagora.ini" ] || fail "the installed reader keeps no settings in ~/.config/pagora"
echo "ok: the installed reader shows its window and keeps its settings in ~/.config/pagora"
kill -TERM "$(pgrep -P "$reader" -x pagora || echo "$reader")" 2>/dev/null || true
status=0
wait "$reader" || status=$?
[ "$status" = 0 ] || fail "the reader ended with status $status: $(cat "$tmp/reader.log")"
echo "ok: it ends on SIGTERM"

apt-get purge -y -qq pagora >"$tmp/apt.log" 2>&1 || fail "apt-get purge: $(tail -n 5 "$tmp/apt.log")"
dpkg-query -W -f='${Status}' pagora 2>/dev/null | grep -q "install ok installed" && fail "still installed"
left=""
while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then left+=" $path"; fi
done <"$tmp/files"
[ -z "$left" ] || fail "removing it left:$left"
for dir in /usr/share/doc/pagora; do [ ! -e "$dir" ] || fail "removing it left $dir"; done
echo "ok: removed, none of its files left"
