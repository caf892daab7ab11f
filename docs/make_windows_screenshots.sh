#!/usr/bin/env bash
# Takes the pictures of the Windows program's two windows in docs/ from the 64-bit program under
# Wine on a private virtual X server: the main window with a picture picked and previewed, and
# the About window. No window manager runs: Wine draws the frames and title bars itself, as
# Windows does. The Wine prefix is a fresh one of its own, on Wine's X11 driver (not the null
# driver of the tests), so the pictures are Wine's own few system pictures, each "Folder".
#
# Usage: docs/make_windows_screenshots.sh [GLIMMERDECK_EXE]
#        (default: build-win64/bin/glimmerdeck.exe)
set -uo pipefail

docs=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$docs")
GD_PROGRAM=${1:-$root/build-win64/bin/glimmerdeck.exe}
. "$root/tests/e2e/harness.sh"
. "$docs/screenshot_steps.sh"
wine=/usr/lib/wine/wine64 # /usr/bin/wine may choose a 32-bit loader this kernel cannot run
server=/usr/lib/wine/wineserver

command -v import >/dev/null 2>&1 || gd_fail "ImageMagick's import is missing"
[ -x "$wine" ] || gd_fail "$wine is missing (scripts/deps.sh installs wine64)"
[ -f "$GD_PROGRAM" ] || gd_fail "no program at '$GD_PROGRAM'"
# Wine's own fonts: without them the window's "MS Sans Serif" is another face of another height,
# and the title bars' buttons are letters. This Wine does not look for them where Debian puts
# them, so they are copied into the prefix.
wine_fonts=/usr/share/wine/fonts
[ -f "$wine_fonts/marlett.ttf" ] || gd_fail "Wine's fonts are missing (fonts-wine)"
gd_need

# The Wine server (and the programs it keeps) ends before the harness removes the work folder
# that holds the prefix.
finish()
{
    local status=$?
    [ -n "${WINEPREFIX:-}" ] && "$server" -k 2>/dev/null
    (exit "$status")
    gd_cleanup
}

GD_WORK=$(mktemp -d "${TMPDIR:-/tmp}/glimmerdeck-wine-shots.XXXXXX")
trap finish EXIT
trap 'exit 130' INT TERM
gd_start_xvfb

export WINEPREFIX=$GD_WORK/wine-prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
mkdir -p "$WINEPREFIX"
gd_log "making a Wine prefix (a few seconds)"
{
    "$server" -p &&
        "$wine" wineboot --init &&
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f &&
        "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f
} </dev/null >"$GD_WORK/app.log" 2>&1 || gd_fail "the Wine prefix could not be made"
cp "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" || gd_fail "Wine's fonts could not be copied"

"$wine" "$GD_PROGRAM" </dev/null >>"$GD_WORK/app.log" 2>&1 &
GD_APP_PID=$!
GD_MAIN=$(gd_find_window "$GD_MAIN_TITLE" 30)
if [ -z "$GD_MAIN" ]; then
    gd_app_ended && gd_fail "the program ended without showing \"$GD_MAIN_TITLE\""
    gd_fail "the main window \"$GD_MAIN_TITLE\" did not appear"
fi

# The X window is the whole window, frame included: Wine's sizing border is 4 pixels a side and
# its title bar ends 23 pixels below the top (a 551 x 385 client area makes a 559 x 412
# window). The client area is the design's, scaled where the font's text height is not the
# design's: the scale comes from its width, and its height must agree.
border=4
top=23
read -r width height < <(xwininfo -id "$GD_MAIN" | awk '/^ +Width:/ { w = $2 } /^ +Height:/ { h = $2 } END { print w, h }')
[ -n "$height" ] || gd_fail "cannot read the main window's size"
GD_SCALE=$(awk -v w="$width" -v b="$border" 'BEGIN { printf "%.4f", (w - 2 * b) / 551 }')
off=$((height - top - border - $(gd_scaled 385)))
if [ "$off" -lt -1 ] || [ "$off" -gt 1 ]; then
    gd_fail "a ${width} x ${height} window: not a scaled 551 x 385 client area in Wine's frame"
fi
gd_log "main window ${width} x ${height}, its layout scaled by $GD_SCALE"
click()
{
    xdotool mousemove --window "$GD_MAIN" $((border + $(gd_scaled "$2"))) \
        $((top + $(gd_scaled "$3"))) click "$1"
}

shoot_both_windows "$docs/windows-main-window.png" "$docs/windows-about-window.png"
gd_close_window "$GD_MAIN"
gd_wait_app_exit 10 || gd_fail "the program did not end"
[ "$GD_APP_EXIT" -eq 0 ] || gd_fail "the program ended with exit code $GD_APP_EXIT"
