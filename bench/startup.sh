#!/usr/bin/env bash
# Start-up against the floor: the bare window and the start-up probe, started in turn, on a
# private Xvfb server and on the offscreen platform; prints the medians and their ratios, and
# the same for both closed during start (the time from that close to the exit).
#
#   bench/startup.sh [BUILD_DIR] [RUNS]      (defaults: build-test, 21)
#
# GLIMMERDECK_BENCH_THEMES lists "theme:folder" pairs for the probe besides the desktop's
# default (default: breeze:/usr/share/icons when installed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
runs="${2:-21}"
bin="$build/bench/ui"
for program in "$bin/startup_bench" "$bin/bare_window" "$bin/startup_probe" \
  "$build/bench/shell/theme_caches"; do
  if [[ ! -x "$program" ]]; then
    echo "startup.sh: $program is missing; build the benchmarks first" >&2
    exit 1
  fi
done

probes=("")
default_themes=""
[[ -f /usr/share/icons/breeze/index.theme ]] && default_themes="breeze:/usr/share/icons"
for pair in ${GLIMMERDECK_BENCH_THEMES-$default_themes}; do
  probes+=("$pair")
done

# Each theme twice: started to the first paint, then closed as the list is first painted.
compare() {
  local pair close name theme
  for pair in "${probes[@]}"; do
    name="the desktop's theme"
    theme=()
    if [[ -n "$pair" ]]; then
      name="${pair%%:*}"
      theme=("${pair%%:*}" "${pair#*:}")
    fi
    for close in "" close; do
      echo "-- $1, $name${close:+, closed during start}"
      "$bin/startup_bench" "$runs" "$bin/bare_window" ${close:+"$close"} -- \
        "$bin/startup_probe" ${theme[@]+"${theme[@]}"} ${close:+"$close"}
    done
  done
}

runtime_dir=""
display_file=""
xvfb=""
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null
  rm -rf ${runtime_dir:+"$runtime_dir"} ${display_file:+"$display_file"}
  true
}
trap cleanup EXIT

# Qt wants a private runtime folder and warns on every start without one.
if [[ -z "${XDG_RUNTIME_DIR:-}" ]]; then
  runtime_dir="$(mktemp -d)"
  export XDG_RUNTIME_DIR="$runtime_dir"
fi

# Which theme folders the probe reads from their icon-theme.cache and which it lists.
for pair in "${probes[@]}"; do
  if [[ -z "$pair" ]]; then
    QT_QPA_PLATFORM=offscreen "$build/bench/shell/theme_caches"
  else
    QT_QPA_PLATFORM=offscreen "$build/bench/shell/theme_caches" "${pair%%:*}" "${pair#*:}"
  fi
done

if ! command -v Xvfb >/dev/null; then
  echo "startup.sh: Xvfb is not installed; measuring offscreen only" >&2
  (unset DISPLAY; export QT_QPA_PLATFORM=offscreen; compare "offscreen")
  exit 0
fi

# Xvfb picks a free display and says which on the descriptor it is given.
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do
  [[ -s "$display_file" ]] && break
  sleep 0.05
done
if [[ ! -s "$display_file" ]]; then
  echo "startup.sh: Xvfb did not start" >&2
  exit 1
fi

(export DISPLAY=":$(head -n1 "$display_file")" QT_QPA_PLATFORM=xcb; compare "Xvfb")
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""
(unset DISPLAY; export QT_QPA_PLATFORM=offscreen; compare "offscreen")
