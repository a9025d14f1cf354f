#!/usr/bin/env bash
# Builds the Debian package pagora_<version>_<arch>.deb into the current
# folder from the build in ./build (or $PAGORA_BUILD_DIR; made when missing),
# installed under /usr, then checks it: lintian (no errors), the metainfo
# with appstreamcli and the desktop entry with desktop-file-validate.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PAGORA_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh" package
# Configured again without changing a setting: it finds help2man, newly
# installed, for the man page.
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DPAGORA_GUI=ON >/dev/null
cmake "$build" >/dev/null
cmake --build "$build" --target pagora man package_changelog
(cd "$build" && rm -f pagora_*.deb && cpack -G DEB >/dev/null)
deb="$(basename "$(ls "$build"/pagora_*.deb)")"
cp "$build/$deb" .
echo "Built $deb"

files="$(mktemp -d)"
trap 'rm -rf "$files"' EXIT
dpkg-deb -x "$deb" "$files"
test -s "$files/usr/share/man/man1/pagora.1.gz" || {
    echo "the package has no man page" >&2
    exit 1
}
appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$files/usr/share/applications/pagora.desktop"
# Errors fail; warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"
echo "Checked $deb: lintian, appstreamcli, desktop-file-validate"
