#!/usr/bin/env bash
# cmake --install into a temporary prefix: the program, a desktop entry that
# desktop-file-validate accepts and that offers Pagora for text files, and the
# icon in every hicolor size, each picture of the size its folder names.
#   test_install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
check() {
    local what="$1"
    shift
    if "$@"; then echo "ok: $what"; else fail "$what"; fi
}

cmake --install "$build" --prefix "$prefix" >/dev/null
check "the program is installed" test -x "$prefix/bin/pagora"

entry="$prefix/share/applications/pagora.desktop"
check "the desktop entry is installed" test -f "$entry"
check "desktop-file-validate accepts it" desktop-file-validate "$entry"
for line in "Exec=pagora %f" "MimeType=text/plain;" "Icon=pagora" "Type=Application"; do
    check "it has $line" grep -qxF "$line" "$entry"
done
check "its categories are Office and Viewer" grep -qx "Categories=Office;Viewer;" "$entry"
check "it is named in English" grep -q "^Name=." "$entry"
check "and in Chinese" grep -q "^Name\[zh_CN\]=." "$entry"

for size in 16 32 48 128; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pagora.png"
    check "the ${size} px icon is there" test -f "$icon"
    check "and is ${size}x${size}" test "$(identify -format '%wx%h' "$icon")" = "${size}x${size}"
done
