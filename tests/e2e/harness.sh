# Sourced by the end-to-end test and by docs/make_screenshots.sh: runs the real program on a
# private virtual X server and drives it through the X server as a person would.
#
# The caller sets GD_PROGRAM (the glimmerdeck binary) and calls gd_start; gd_cleanup runs on
# every way out (it is installed as the EXIT trap), so neither the server nor the program
# outlives the script.

GD_WORK=""
GD_XVFB_PID=""
GD_APP_PID=""
GD_APP_EXIT=""
GD_MAIN=""     # the main window's X id
GD_SCALE=""    # client width / 551: how the design's positions are scaled
GD_MAIN_TITLE='GlimmerDeck  (ver1.00)'

gd_log() { printf '%s\n' "$*" >&2; }

gd_fail()
{
    gd_log "FAIL: $*"
    gd_dump_logs
    exit 1
}

gd_dump_logs()
{
    local log
    for log in "$GD_WORK/xvfb.log" "$GD_WORK/app.log"; do
        if [ -s "$log" ]; then
            gd_log "---- ${log##*/}"
            tail -n 40 "$log" >&2
        fi
    done
}

gd_need()
{
    local tool missing=()
    for tool in Xvfb xdotool xwininfo /usr/bin/python3; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    /usr/bin/python3 -c 'import PIL, Xlib' 2>/dev/null || missing+=("python3-pil/python3-xlib")
    if [ ${#missing[@]} -gt 0 ]; then
        gd_log "SKIP: missing ${missing[*]} (scripts/deps.sh installs them)"
        exit 77
    fi
}

gd_cleanup()
{
    local status=$?
    if [ -n "$GD_APP_PID" ] && kill -0 "$GD_APP_PID" 2>/dev/null; then
        kill "$GD_APP_PID" 2>/dev/null
        wait "$GD_APP_PID" 2>/dev/null
    fi
    if [ -n "$GD_XVFB_PID" ] && kill -0 "$GD_XVFB_PID" 2>/dev/null; then
        kill "$GD_XVFB_PID" 2>/dev/null
        wait "$GD_XVFB_PID" 2>/dev/null
    fi
    [ -n "$GD_WORK" ] && rm -rf "$GD_WORK"
    return $status
}

# Waits up to $1 seconds for the command after it to succeed.
gd_wait_for()
{
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.1
    done
}

gd_start_xvfb()
{
    # A display of our own: the first free one from :90. -displayfd reports the number once
    # the server accepts clients, and a display that another server holds makes Xvfb exit.
    local n
    for n in $(seq 90 150); do
        [ -e "/tmp/.X$n-lock" ] && continue
        : >"$GD_WORK/xvfb.ready"
        Xvfb ":$n" -screen 0 1600x1200x24 -nolisten tcp -noreset -displayfd 3 \
            3>"$GD_WORK/xvfb.ready" >"$GD_WORK/xvfb.log" 2>&1 &
        GD_XVFB_PID=$!
        if gd_wait_for 10 gd_xvfb_settled && [ -s "$GD_WORK/xvfb.ready" ]; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$GD_XVFB_PID" 2>/dev/null
        wait "$GD_XVFB_PID" 2>/dev/null
        GD_XVFB_PID=""
    done
    gd_fail "no free X display between :90 and :150"
}

gd_xvfb_settled()
{
    [ -s "$GD_WORK/xvfb.ready" ] || ! kill -0 "$GD_XVFB_PID" 2>/dev/null
}

gd_start_app()
{
    local home="$GD_WORK/home"
    mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$GD_WORK/run"
    chmod 700 "$GD_WORK/run"
    # A clean environment: no desktop settings of whoever runs the test, and the xcb platform
    # rather than the offscreen one that ctest sets for the widget tests. The sanitizers'
    # settings of a sanitizer build pass through.
    local sanitizers=() name
    for name in ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS; do
        if [ -n "${!name:-}" ]; then sanitizers+=("$name=${!name}"); fi
    done
    env -i PATH="/usr/bin:/bin" HOME="$home" DISPLAY="$DISPLAY" LANG=C.UTF-8 "${sanitizers[@]}" \
        XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
        XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$GD_WORK/run" \
        QT_QPA_PLATFORM=xcb "$GD_PROGRAM" >"$GD_WORK/app.log" 2>&1 &
    GD_APP_PID=$!
}

# Prints the id of the visible window whose title is exactly $1, waiting up to $2 seconds.
gd_find_window()
{
    local pattern
    pattern="^$(printf '%s' "$1" | sed 's/[][().*^$?+{}|\\]/\\&/g')\$"
    timeout "$2" xdotool search --sync --onlyvisible --name "$pattern" 2>/dev/null | head -n 1
}

gd_window_visible()
{
    local pattern
    pattern="^$(printf '%s' "$1" | sed 's/[][().*^$?+{}|\\]/\\&/g')\$"
    xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1
}

gd_window_gone() { ! gd_window_visible "$1"; }

gd_start()
{
    gd_need
    [ -x "$GD_PROGRAM" ] || gd_fail "no program at '$GD_PROGRAM'"
    GD_WORK=$(mktemp -d "${TMPDIR:-/tmp}/glimmerdeck-e2e.XXXXXX")
    trap gd_cleanup EXIT
    trap 'exit 130' INT TERM
    unset QT_QPA_PLATFORM
    gd_start_xvfb
    gd_start_app
    GD_MAIN=$(gd_find_window "$GD_MAIN_TITLE" 20)
    [ -n "$GD_MAIN" ] || gd_fail "the main window \"$GD_MAIN_TITLE\" did not appear"
    local width
    width=$(xwininfo -id "$GD_MAIN" | awk '/^ +Width:/ { print $2 }')
    [ -n "$width" ] || gd_fail "cannot read the main window's width"
    GD_SCALE=$(awk -v w="$width" 'BEGIN { printf "%.4f", w / 551 }')
}

# A design position, scaled and rounded like the program's layout.
gd_scaled() { awk -v v="$1" -v s="$GD_SCALE" 'BEGIN { printf "%d", v * s + 0.5 }'; }

# Clicks button $1 (1 left, 3 right) at design position ($2, $3) of the main window's client.
gd_click_design()
{
    xdotool mousemove --window "$GD_MAIN" "$(gd_scaled "$2")" "$(gd_scaled "$3")" click "$1"
}

# The first picture of the list: its icon lies just under the list's top-left corner, which
# is at the top bar's height (85 in the design).
gd_click_first_picture() { gd_click_design 1 38 105; }

# Closes a window as the window manager's close box does: a WM_DELETE_WINDOW message.
gd_close_window()
{
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/close_window.py" "$1"
}

# Waits up to $1 seconds for the program to end; its exit code is then in GD_APP_EXIT.
gd_wait_app_exit()
{
    gd_wait_for "$1" gd_app_ended || return 1
    wait "$GD_APP_PID"
    GD_APP_EXIT=$?
    GD_APP_PID=""
}

gd_app_ended() { ! kill -0 "$GD_APP_PID" 2>/dev/null || gd_is_zombie "$GD_APP_PID"; }

gd_is_zombie() { [ "$(ps -o stat= -p "$1" 2>/dev/null | cut -c1)" = "Z" ]; }
