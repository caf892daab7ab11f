#!/usr/bin/env bash
# Walks the README's install path in its order on the build tree: installs into a scratch
# prefix, builds the Debian package, uninstalls with the README's own line; then checks what a
# desktop needs (the program, a valid desktop entry and metainfo, the icons), the package's
# dependencies (libraries, and every font the windows draw with), and that cpack refuses a
# package it cannot give its library dependencies.
set -euo pipefail
build_dir=$(realpath "$1")
font_probe=$2
readme=$(dirname "$(realpath "$0")")/../../README.md
app_id=io.glimmerdeck.GlimmerDeck
scratch=$(mktemp -d)
manifest=$build_dir/install_manifest.txt
# The manifest of an install from this build tree outside the test is put back afterwards.
[ -f "$manifest" ] && cp "$manifest" "$scratch/manifest.saved"
restore() {
  if [ -f "$scratch/manifest.saved" ]; then cp "$scratch/manifest.saved" "$manifest"; fi
  rm -rf "$scratch"
}
trap restore EXIT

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
# One version everywhere: the program's, the man page's and the metainfo's newest release.
version=$("$prefix/bin/glimmerdeck" --version) || fail "--version failed"
version=${version#glimmerdeck }
grep -q "^\.TH GLIMMERDECK 1 \"[0-9]*\" \"GlimmerDeck $version\"" "$man" ||
  fail "the man page does not say version $version"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" ||
  fail "the metainfo does not name release $version"
installed=$(cd "$prefix" && find . -type f | sort)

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
declared() { grep -Eq "(^|[ ,|])$1([ ,|(]|\$)" <<<"$depends"; }
for needed in libqt6widgets6 shared-mime-info adwaita-icon-theme; do
  declared "$needed" || fail "package does not depend on $needed: $depends"
done

# Every font file the windows draw with comes with a declared dependency.
fonts=$(QT_QPA_PLATFORM=offscreen "$font_probe" 2>/dev/null)
[ -n "$fonts" ] || fail "the font probe named no fonts"
while IFS= read -r pattern; do
  family=${pattern%%:*}
  file=$(fc-match -f '%{file}' "$pattern")
  matched=$(fc-match -f '%{family}' "$pattern")
  grep -qF "$family" <<<"$matched" || fail "fontconfig answers $pattern with $matched, not the face Qt drew with"
  owner=$(dpkg -S "$file" 2>/dev/null | head -n1 | cut -d: -f1) || true
  [ -n "$owner" ] || fail "no package holds $file ($pattern)"
  declared "$owner" || fail "$file ($pattern) comes with $owner, which the package does not depend on: $depends"
done <<<"$fonts"

# The README's uninstall line, after cpack, removes exactly what the install step put in.
uninstall=$(grep -E '^xargs rm -v < build/install_manifest\.txt' "$readme" | sed 's/ *#.*//') \
  || fail "the README has no uninstall line"
listed=$(sort "$manifest")
[ "$listed" = "$(sed "s|^\.|$prefix|" <<<"$installed")" ] \
  || fail "after cpack the install manifest no longer lists what was installed"
(cd "$(dirname "$build_dir")" && bash -c "${uninstall//build\//$(basename "$build_dir")/}" >/dev/null) \
  || fail "the README's uninstall line failed"
left=$(cd "$prefix" && find . -type f)
[ -z "$left" ] || fail "left after uninstalling: $left"

# Without dpkg-shlibdeps and file on the PATH, cpack refuses instead of leaving out the
# libraries.
bare=$scratch/bare-bin
mkdir "$bare"
ln -s "$(command -v cmake)" "$(command -v cpack)" "$bare/"
if (cd "$scratch" && PATH=$bare cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch/bare-deb" \
      >"$scratch/bare.log" 2>&1); then
  fail "cpack built a package without dpkg-shlibdeps and file"
fi
grep -q "apt-get install dpkg-dev file" "$scratch/bare.log" || fail "cpack's refusal does not say what to install"
! ls "$scratch"/bare-deb/*.deb >/dev/null 2>&1 || fail "a package was left behind"
echo "install, package, uninstall: ok"
