#!/bin/sh
# The Wine prefix of one test run: `up PREFIX` makes it afresh, with the null graphics driver
# (without it, and without a display, no window can be made) and a wineserver that stays for the
# whole run, so that each test program does not start one; `down PREFIX` ends that server.
set -eu
export WINEPREFIX="$2" WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' DISPLAY=
wine=/usr/lib/wine/wine64 # /usr/bin/wine may choose a 32-bit loader this kernel cannot run
server=/usr/lib/wine/wineserver
up() {
  if [ -d "$WINEPREFIX" ]; then
    "$server" -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
  fi
  mkdir -p "$WINEPREFIX"
  "$server" -p
  "$wine" wineboot --init
  "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
  # The desktop that wineboot started came before the driver was chosen, and no window can be
  # made on it: a fresh server, and wineboot again, start it anew with the null driver, here, so
  # that no test program starts it with ctest's output held open.
  "$server" -k
  "$server" -w
  "$server" -p
  "$wine" wineboot
}
case $1 in
up)
  # The server and Wine's own services outlive this script: they get a log, not the caller's
  # output, which would otherwise stay open (and ctest wait) until they end.
  log="$WINEPREFIX.log"
  up </dev/null >"$log" 2>&1 || { cat "$log"; exit 1; }
  cat "$log"
  ;;
down)
  "$server" -k 2>/dev/null || true
  ;;
*)
  echo "usage: $0 up|down PREFIX" >&2
  exit 2
  ;;
esac
