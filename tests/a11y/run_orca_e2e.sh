#!/usr/bin/env bash
# Runs orca_e2e.py in a world of its own: a private Xvfb with openbox, a
# private session bus, and HOME, the XDG folders and Orca's settings in a
# fresh temporary folder. The X server runs outside all that. Orca refuses to start beside another Orca of the
# same user (it looks for one by process name), so the world also gets a
# PID namespace of its own: made outright by root (as in CI), inside a user
# namespace of its own by anyone else. Where no namespace can be made (in a
# chroot, whose root is no mount point), root runs the world as the user
# nobody instead, when nobody can reach the build.
#
#   run_orca_e2e.sh <calculator> <xtest_input>
set -euo pipefail

calculator=$1 xtest_input=$2
here=$(cd "$(dirname "$0")" && pwd)

# The X server outside the namespace: inside, it would take the lock files
# of servers it cannot see for stale ones and remove them.
if [ "${CALC_ORCA_INSIDE:-}" != 1 ]; then
  xvfb_log=$(mktemp)
  xvfb_pid=
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null; rm -f "$xvfb_log"' EXIT
  exec {display_fd}<> <(:)
  Xvfb -displayfd "$display_fd" -noreset -nolisten tcp -screen 0 1024x1024x24 >"$xvfb_log" 2>&1 &
  xvfb_pid=$!
  # One read with the whole wait as its timeout: bash reads a pipe a byte at
  # a time, and a short timeout that falls between the digits and the
  # newline would leave the next read an empty line.
  display=
  read -r -t 20 display <&"$display_fd" || true
  if [ -z "$display" ]; then
    echo "orca e2e: Xvfb did not start: $(cat "$xvfb_log")" >&2
    exit 1
  fi
  export CALC_ORCA_INSIDE=1 CALC_ORCA_DISPLAY=":$display"
  as_user=()
  [ "$(id -u)" -eq 0 ] || as_user=(--user --map-root-user)
  nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
  if unshare "${as_user[@]}" --pid --fork --mount-proc true 2>/dev/null; then
    inside=(unshare "${as_user[@]}" --pid --fork --mount-proc --)
  elif [ "$(id -u)" -eq 0 ] && "${nobody[@]}" test -x "$calculator" -a -x "$xtest_input" -a -r "$here/orca_e2e.py"; then
    inside=("${nobody[@]}")
  else
    echo "orca e2e: no PID namespace and no other user to be: no other Orca of $(id -un) may run meanwhile" >&2
    inside=()
  fi
  status=0
  "${inside[@]}" "$0" "$@" || status=$?
  exit $status
fi

world=$(TMPDIR=/tmp mktemp -d)
mkdir -m 700 "$world/home" "$world/runtime"
openbox_pid=
cleanup() {
  [ -n "$openbox_pid" ] && kill "$openbox_pid" 2>/dev/null
  rm -rf "$world"
}
trap cleanup EXIT
display=$CALC_ORCA_DISPLAY

# A window manager gives the calculator's window the focus as it maps, as on a desktop.
DISPLAY="$display" HOME="$world/home" openbox --sm-disable >"$world/openbox.log" 2>&1 &
openbox_pid=$!

env -i PATH=/usr/bin:/bin DISPLAY="$display" HOME="$world/home" \
  XDG_CONFIG_HOME="$world/home/.config" XDG_DATA_HOME="$world/home/.local/share" \
  XDG_CACHE_HOME="$world/home/.cache" XDG_STATE_HOME="$world/home/.local/state" \
  XDG_RUNTIME_DIR="$world/runtime" GSETTINGS_BACKEND=memory LSAN_OPTIONS=detect_leaks=0 \
  CALC_CALCULATOR="$calculator" CALC_XTEST_INPUT="$xtest_input" CALC_ORCA_PREFS="$world/orca" \
  CALC_ORCA_SPEECH="$here/orca_silent_speech.py" \
  dbus-run-session -- /usr/bin/python3 "$here/orca_e2e.py"
