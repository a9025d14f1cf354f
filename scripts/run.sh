#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pagora (optionally on BOOK).
# Without a display it starts a virtual one and writes a screenshot of the
# reader to the file it names.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
PAGORA_TARGETS=pagora "$root/scripts/build.sh" -DPAGORA_GUI=ON
pagora="$root/build/pagora"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    exec "$pagora" "$@"
fi

display=":$(( (RANDOM % 400) + 100 ))"
echo "No X display: starting a virtual one on $display"
Xvfb "$display" -screen 0 1280x800x24 -wr -noreset -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
export LANG=C.UTF-8 QT_QPA_PLATFORM=xcb
"$pagora" "$@" &
reader=$!
sleep 3
shot="${PAGORA_SCREENSHOT:-/tmp/pagora-screen.png}"
import -window root "$shot"
echo "Pagora runs on $display (pid $reader). A screenshot of the screen is in $shot."
echo "Drive it with xdotool, e.g. DISPLAY=$display xdotool key Return (answers a first start's"
echo "message), take a new screenshot with DISPLAY=$display import -window root FILE.png;"
echo "stop with Ctrl-C."
wait "$reader"
