#!/bin/sh
# The accessibility bus up with the setting off, against no bus: memory and
# what is mapped, and the time back to registered once the setting turns on
# (off_figures.py in a private Xvfb and session bus with at-spi2-core):
#
#   bench/a11y/run-a11y-off.sh [build-folder] [reference-calculator] [runs]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
reference=${2:-}
runs=${3:-5}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target calculator calculator_a11y >/dev/null
world=$(mktemp -d)
mkdir -m 700 "$world/home" "$world/runtime"
exec 3<> "$world/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 >"$world/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$world"' EXIT
for _ in $(seq 100); do [ -s "$world/display" ] && break; sleep 0.1; done
display=$(head -n1 "$world/display")
env -i PATH=/usr/bin:/bin DISPLAY=":$display" HOME="$world/home" XDG_RUNTIME_DIR="$world/runtime" \
  GSETTINGS_BACKEND=memory dbus-run-session -- sh -c '
    /usr/libexec/at-spi-bus-launcher --launch-immediately & launcher=$!
    for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/at-spi/bus_${DISPLAY#:}" ] && break; sleep 0.1; done
    /usr/bin/python3 "$0" "$1" "$2" "$3"
    kill $launcher' "$root/bench/a11y/off_figures.py" "$build/src/shell/calculator" "$reference" "$runs"
