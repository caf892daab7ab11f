#!/usr/bin/env bash
# Takes the pictures of the two windows in docs/ from the real program on a private virtual X
# server: the main window with a picture picked and previewed, and the About window.
#
# Usage: docs/make_screenshots.sh [PATH_TO_GLIMMERDECK]   (default: build/app/glimmerdeck)
set -uo pipefail

docs=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(dirname "$docs")
GD_PROGRAM=${1:-$root/build/app/glimmerdeck}
. "$root/tests/e2e/harness.sh"
command -v import >/dev/null 2>&1 || gd_fail "ImageMagick's import is missing"

# The window's own pixels only, without metadata that changes from run to run.
shoot()
{
    import -window "$1" -strip -define png:exclude-chunks=date,time "png:$GD_WORK/shot.png" \
        || gd_fail "import failed for window $1"
    mv "$GD_WORK/shot.png" "$2"
    gd_log "wrote $2"
}

# The pointer waits outside both windows, so that nothing is hovered and no tooltip shows.
park_pointer() { xdotool mousemove 1590 1190; sleep 0.6; }

gd_start

# The third picture of the list (a folder in the usual themes): cells are 75 + 2 design pixels.
gd_click_design 1 194 105
park_pointer
shoot "$GD_MAIN" "$docs/main-window.png"

gd_click_design 3 400 300
about=$(gd_find_window 'About GlimmerDeck' 10)
[ -n "$about" ] || gd_fail "the About window did not appear"
park_pointer
shoot "$about" "$docs/about-window.png"
xdotool key Return
gd_wait_for 5 gd_window_gone 'About GlimmerDeck' || gd_fail "the About window stayed open"

gd_close_window "$GD_MAIN"
gd_wait_app_exit 10 || gd_fail "the program did not end"
