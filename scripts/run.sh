#!/usr/bin/env bash
# Installs what building needs and is missing, builds, and starts Pagora
# (optionally on BOOK). Without a display it starts a virtual one and writes
# a screenshot of the reader to the file it names.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PAGORA_BUILD_DIR:-$root/build}"
if [ -n "${DISPLAY:-}" ]; then
    "$root/scripts/install-deps.sh" build
else
    "$root/scripts/install-deps.sh" headless
fi
# Configured once; later starts build only what changed. A build folder made
# without the program is configured again with it.
configure=()
grep -q '^PAGORA_GUI:BOOL=OFF' "$build/CMakeCache.txt" 2>/dev/null && configure=(-DPAGORA_GUI=ON)
PAGORA_BUILD_DIR="$build" PAGORA_TARGETS=pagora "$root/scripts/build.sh" "${configure[@]}"
pagora="$build/pagora"

# With a display the reader itself says when it cannot use it.
[ -n "${DISPLAY:-}" ] && exec "$pagora" "$@"

# Xvfb picks a free display number itself and writes it to the pipe.
exec {numbers}< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -wr -noreset -nolisten tcp 2>/dev/null)
xvfb=$!
read -r -t 10 -u "$numbers" number || {
    echo "Xvfb did not start" >&2
    exit 1
}
display=":$number"
echo "No X display: started a virtual one on $display"
trap 'kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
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
