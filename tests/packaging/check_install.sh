#!/usr/bin/env bash
# Installs the build into a scratch prefix and builds the Debian package, then checks what
# a desktop needs: the program, a valid desktop entry and metainfo, and the icons.
set -euo pipefail
build_dir=$1
app_id=io.glimmerdeck.GlimmerDeck
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$scratch/prefix
cmake --install "$build_dir" --prefix "$prefix" >/dev/null
[ -x "$prefix/bin/glimmerdeck" ] || fail "bin/glimmerdeck not installed"
desktop=$prefix/share/applications/$app_id.desktop
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop entry does not validate"
appstreamcli validate --no-net "$metainfo" >/dev/null || fail "metainfo does not validate"
for size in 16 32 48; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  [ -f "$png" ] || fail "missing $png"
  got=$(/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); print("%dx%d %s" % (im.size + (im.mode,)))' "$png")
  [ "$got" = "${size}x${size} RGBA" ] || fail "$png is $got, expected ${size}x${size} RGBA"
done
[ -f "$prefix/share/pixmaps/$app_id.xpm" ] || fail "the 32 x 32 original is not installed"
grep -q "^Icon=$app_id$" "$desktop" || fail "desktop entry names another icon"
man=$prefix/share/man/man1/glimmerdeck.1
[ -f "$man" ] || fail "the man page is not installed"
warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1) || fail "the man page does not format"
[ -z "$warnings" ] || fail "the man page formats with warnings: $warnings"

(cd "$scratch" && cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/deb" >/dev/null) || fail "cpack failed"
deb=$(ls "$scratch"/deb/*.deb)
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/glimmerdeck ./usr/share/applications/$app_id.desktop \
            ./usr/share/metainfo/$app_id.metainfo.xml \
            ./usr/share/icons/hicolor/48x48/apps/$app_id.png \
            ./usr/share/man/man1/glimmerdeck.1; do
  grep -q " $path\$" <<<"$contents" || fail "$path missing from the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 shared-mime-info adwaita-icon-theme; do
  grep -q "$needed" <<<"$depends" || fail "package does not depend on $needed: $depends"
done
echo "install and package: ok"
