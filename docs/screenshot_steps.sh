# Sourced by docs/make_screenshots.sh and docs/make_windows_screenshots.sh, after
# tests/e2e/harness.sh: the steps both take once the main window shows. The caller defines
# click BUTTON X Y, a click at a design position of the main window's client area.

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

# Picks the third picture of the list (a folder in the usual themes; cells are 75 + 2 design
# pixels), takes the main window into $1, opens the About window with a right click on the
# list, takes it into $2 and closes it with Return.
shoot_both_windows()
{
    click 1 194 105
    park_pointer
    shoot "$GD_MAIN" "$1"

    click 3 400 300
    local about
    about=$(gd_find_window 'About GlimmerDeck' 10)
    [ -n "$about" ] || gd_fail "the About window did not appear"
    park_pointer
    shoot "$about" "$2"
    xdotool key Return
    gd_wait_for 5 gd_window_gone 'About GlimmerDeck' || gd_fail "the About window stayed open"
}
