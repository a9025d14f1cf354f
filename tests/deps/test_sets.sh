#!/usr/bin/env bash
# The package sets of scripts/install-deps.sh, checked without installing:
# apt resolves each set as on a machine that has none of its packages
# (an empty package status), from the package lists already on this machine.
# Each set must resolve; the smaller sets must not pull what only the larger
# ones need (a reader gets no compiler, a build no window managers); and the
# run set must bring every library the built program and Qt's X11 platform
# plugin load.
#   test_sets.sh SOURCE_DIR [PAGORA]
# Exits 77 (skipped) when apt has no package lists.
set -euo pipefail
root="$1"
pagora="${2:-}"
deps="$root/scripts/install-deps.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

policy="$(apt-cache policy build-essential 2>/dev/null)" || true
grep -q "Candidate: [0-9]" <<<"$policy" || {
    echo "skipped: apt has no package lists (apt-get update)"
    exit 77
}

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

# What installing SET on an empty system would unpack, one package a line
# (apt's cache of that empty system is made once, in $tmp).
for set in run build test matrix; do
    # shellcheck disable=SC2046
    apt-get -s -o Dir::State::status=/dev/null -o Dir::Cache::pkgcache="$tmp/pkgcache.bin" \
        -o Dir::Cache::srcpkgcache="$tmp/srcpkgcache.bin" install --no-install-recommends \
        $("$deps" --list "$set") >"$tmp/$set.apt" 2>&1 ||
        fail "the set $set does not resolve: $(grep -E '^E:|has no installation candidate|Unable to locate' "$tmp/$set.apt" | head -n 5)"
    awk '/^Inst / {print $2}' "$tmp/$set.apt" | sort -u >"$tmp/$set"
    echo "ok: the set $set resolves: $(wc -l <"$tmp/$set") packages on an empty system"
done

# absent SET PACKAGE...: none of the packages is in what SET pulls.
absent() {
    local set="$1" p
    shift
    for p in "$@"; do
        ! grep -qx "$p" "$tmp/$set" || fail "the set $set pulls $p"
    done
    echo "ok: the set $set pulls none of $*"
}
absent run gcc g++ cmake ninja-build qt6-base-dev xserver-xvfb xdotool imagemagick kwin-x11 clang
absent build xserver-xvfb xdotool imagemagick openbox kwin-x11 mutter i3-wm clang lintian
absent test kwin-x11 mutter xfwm4 fluxbox marco metacity icewm i3-wm clang lintian

if [ -n "$pagora" ]; then
    plugin="$(dpkg -L libqt6gui6 | grep -m1 '/qt6/plugins/platforms/libqxcb.so$')"
    # The packages owning every library the program and the plugin load
    # (dpkg knows each file under /lib or /usr/lib, and fails on the other).
    for file in "$pagora" "$plugin"; do
        ldd "$file" | awk '/=>/ {print $3; print "/usr" $3}'
    done | sed 's|^/usr/usr/|/usr/|' | sort -u >"$tmp/libraries"
    { xargs dpkg -S <"$tmp/libraries" 2>/dev/null || true; } | cut -d: -f1 | sort -u >"$tmp/loaded"
    [ -s "$tmp/loaded" ] || fail "no package owns the program's libraries"
    missing="$(comm -23 "$tmp/loaded" "$tmp/run" | tr '\n' ' ')"
    [ -z "$missing" ] || fail "the set run lacks what the program loads: $missing"
    echo "ok: the set run brings all $(wc -l <"$tmp/loaded") packages whose libraries the program loads"
fi
