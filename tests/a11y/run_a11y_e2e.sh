#!/usr/bin/env bash
# Runs one accessibility scenario of a11y_e2e.py in a world of its own: a
# private Xvfb (-noreset, so the server outlives its clients), a private
# session bus (dbus-run-session), GSETTINGS_BACKEND=memory, and HOME and the
# XDG folders in a fresh temporary folder, which must be as empty at the end
# as at the start: the calculator writes no file.
#
#   run_a11y_e2e.sh <calculator> <xtest_input> <scenario>
#   run_a11y_e2e.sh <calculator> <wayland_rig> <scenario> wayland
#
# On Wayland there is no X server at all: the scenario starts the rig's
# headless sway itself, and the calculator runs with CALC_BACKEND=wayland.
set -euo pipefail

calculator=$1 input=$2 scenario=$3 backend=${4:-x11}
here=$(cd "$(dirname "$0")" && pwd)
tools="dbus-run-session /usr/libexec/at-spi-bus-launcher"
[ "$backend" = x11 ] && tools="$tools Xvfb xwininfo"
# What the scenarios need of the system (setup.sh installs it): skip without.
for tool in $tools; do
  command -v "$tool" >/dev/null 2>&1 || { echo "a11y e2e: $tool is missing" >&2; exit 77; }
done
/usr/bin/python3 -c 'import pyatspi, dbus' 2>/dev/null || { echo "a11y e2e: python3-pyatspi is missing" >&2; exit 77; }
world=$(mktemp -d)
mkdir -m 700 "$world/home" "$world/runtime"
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$world"
}
trap cleanup EXIT

if [ "$backend" = wayland ]; then
  server=(CALC_BACKEND=wayland CALC_WAYLAND_RIG="$input")
else
  # Xvfb picks a free display and writes its number to the pipe.
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -noreset -nolisten tcp -screen 0 1024x1024x24 >"$world/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # One read with the whole wait as its timeout: bash reads a pipe a byte at a
  # time, and a short timeout that falls between the digits and the newline
  # would leave the next read an empty line.
  display=
  read -r -t 20 display <&"$display_fd" || true
  if [ -z "$display" ]; then
    echo "a11y e2e: Xvfb did not start: $(cat "$world/xvfb.log")" >&2
    exit 1
  fi
  server=(DISPLAY=":$display" CALC_XTEST_INPUT="$input")
fi

status=0
env -i PATH=/usr/bin:/bin "${server[@]}" HOME="$world/home" \
  XDG_CONFIG_HOME="$world/home/.config" XDG_DATA_HOME="$world/home/.local/share" \
  XDG_CACHE_HOME="$world/home/.cache" XDG_STATE_HOME="$world/home/.local/state" \
  XDG_RUNTIME_DIR="$world/runtime" GSETTINGS_BACKEND=memory LSAN_OPTIONS=detect_leaks=0 \
  CALC_CALCULATOR="$calculator" \
  dbus-run-session -- /usr/bin/python3 "$here/a11y_e2e.py" "$scenario" || status=$?

left=$(find "$world/home" -mindepth 1 | head -5)
if [ -n "$left" ]; then
  echo "a11y e2e: files were written under HOME: $left" >&2
  status=1
fi
# Only the session bus's and the bus launcher's folders may appear in the runtime folder.
left=$(find "$world/runtime" -mindepth 1 -not -path "$world/runtime/at-spi" -not -path "$world/runtime/at-spi/*" -not -path "$world/runtime/dbus-1" -not -path "$world/runtime/dbus-1/*" | head -5)
if [ -n "$left" ]; then
  echo "a11y e2e: files were written in XDG_RUNTIME_DIR: $left" >&2
  status=1
fi
exit $status
