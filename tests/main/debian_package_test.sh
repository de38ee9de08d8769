#!/usr/bin/env bash
# The Debian package as a player's machine meets it: unpacked into a folder
# of its own (with a space in its name) the game runs from there; its files
# lie where Debian puts a game's, its menu entry and metainfo validate, its
# manual page names every option of --help, its dependencies come from
# dpkg-shlibdeps, and lintian finds no error.
#   debian_package_test.sh BUILD_DIR    packs the built tree first (CTest)
#   debian_package_test.sh FILE.deb     checks a package made already (make deb)
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR | FILE.deb" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if [ -d "$1" ]; then
  cpack --config "$1/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; echo "FAIL: cpack could not make the package" >&2; exit 1; }
  debs=("$work"/package/flipside_*_amd64.deb)
  deb=${debs[0]}
else
  deb=$1
fi
[ -f "$deb" ] || { echo "FAIL: no package at $deb" >&2; exit 1; }
echo "checking $deb"

root="$work/un packed"
dpkg-deb -x "$deb" "$root"

for file in usr/games/flipside usr/share/games/flipside/layer/menu.csb \
  usr/share/games/flipside/map/map6.tmx usr/share/applications/flipside.desktop \
  usr/share/icons/hicolor/scalable/apps/flipside.svg usr/share/man/man6/flipside.6.gz \
  usr/share/doc/flipside/copyright usr/share/doc/flipside/changelog.gz; do
  [ -f "$root/$file" ] || fail "the package has no /$file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/flipside.png"
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "no ${size}x${size} icon at /${icon#"$root/"}"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "the package has no metainfo"

depends=$(dpkg-deb --field "$deb" Depends)
for library in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libdeflate0 libc6; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends misses $library: $depends"
done

# A second of play from the unpacked folder: the game finds its assets there.
binary="$root/usr/games/flipside"
if ! output=$("$binary" --headless --seconds 1 --profile-dir "$work/profile" \
  --screenshot "$work/menu.png@0.9" 2>&1); then
  fail "the unpacked game failed: $output"
fi
grep -q "no asset folder" <<<"$output" && fail "the unpacked game found no assets: $output"
file "$work/menu.png" | grep -q "PNG image data, 960 x 540," || fail "the unpacked game drew no menu"

desktop-file-validate "$root/usr/share/applications/flipside.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli validate"

manual=$(zcat "$root/usr/share/man/man6/flipside.6.gz" | sed 's/\\-/-/g')
options=$("$binary" --help | grep -o '^  --[a-z-]*')
[ -n "$options" ] || fail "--help lists no option"
for option in $options; do
  grep -q -- "$option\b" <<<"$manual" || fail "the manual page does not name $option of --help"
done

lintian --fail-on error "$deb" || fail "lintian found errors"

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "the package is sound"
