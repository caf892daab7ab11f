#!/usr/bin/env bash
# The real program under a virtual X server, used with the mouse and keyboard: pick the first
# picture, save it as a bitmap through the save dialog, open and close the About window, and
# close the main window.
#
# Usage: save_and_about.sh PATH_TO_GLIMMERDECK
set -uo pipefail

GD_PROGRAM=${1:?usage: save_and_about.sh PATH_TO_GLIMMERDECK}
. "$(dirname "${BASH_SOURCE[0]}")/harness.sh"
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

gd_start
gd_log "main window $GD_MAIN on $DISPLAY, scale $GD_SCALE"

# --- Save the first picture as a 256-colour bitmap (the default depth, large pictures).
gd_click_first_picture
sleep 0.3
gd_click_design 1 359 43 # "Save as BMP": 324,14 71x59 in the top bar

save_title='Save slected image to Bitmap File'
dialog=$(gd_find_window "$save_title" 10)
if [ -z "$dialog" ]; then
    gd_window_visible 'Error' && gd_fail "an error box came up instead of the save dialog"
    gd_fail "the save dialog \"$save_title\" did not appear"
fi

target="$GD_WORK/saved pictures/first.bmp"
mkdir -p "${target%/*}"
xdotool windowfocus --sync "$dialog" 2>/dev/null
# The file name field has the focus; whatever the dialog offers is replaced.
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$target"
sleep 0.2
xdotool key Return
gd_wait_for 10 gd_window_gone "$save_title" || gd_fail "the save dialog stayed open"
gd_wait_for 10 test -s "$target" || gd_fail "no file at $target"
/usr/bin/python3 "$here/check_bmp.py" "$target" 32 32 8 || gd_fail "the saved bitmap is wrong"

# --- A right click on the list opens the About window; Enter closes it.
gd_click_design 3 400 300
about=$(gd_find_window 'About GlimmerDeck' 10)
[ -n "$about" ] || gd_fail "the About window did not appear after a right click on the list"
xdotool windowfocus --sync "$about" 2>/dev/null
xdotool key Return
gd_wait_for 5 gd_window_gone 'About GlimmerDeck' || gd_fail "Enter left the About window open"

# --- Closing the main window ends the program with exit code 0.
gd_close_window "$GD_MAIN" || gd_fail "could not ask the main window to close"
gd_wait_app_exit 10 || gd_fail "the program still runs after its main window was closed"
[ "$GD_APP_EXIT" -eq 0 ] || gd_fail "the program exited with code $GD_APP_EXIT"

gd_log "PASS: saved a 32x32 8-bit bitmap, opened and closed About, exited with 0"
