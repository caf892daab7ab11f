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
. "$docs/screenshot_steps.sh"
command -v import >/dev/null 2>&1 || gd_fail "ImageMagick's import is missing"

click() { gd_click_design "$@"; }

gd_start
shoot_both_windows "$docs/main-window.png" "$docs/about-window.png"
gd_close_window "$GD_MAIN"
gd_wait_app_exit 10 || gd_fail "the program did not end"
