#!/bin/sh
# The accessibility module's figures, in two parts:
#
#   1. the start with no assistive technology against a build without
#      accessibility (build-folder-noa11y, configured with
#      -DCALC_ACCESSIBILITY=OFF): bench_a11y_start, interleaved runs;
#   2. on a real accessibility bus (a private Xvfb and session bus, Debian's
#      at-spi2-core, IsEnabled on): exec to registered, memory once registered
#      and after a client walked the tree, idle CPU registered and not.
#
#   bench/a11y/run-a11y-figures.sh [build-folder] [runs]
#
# The build folder defaults to build/release; a few minutes in all.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
runs=${2:-9}
plain=$build-noa11y
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target calculator calculator_a11y bench_a11y_start >/dev/null
cmake -S "$root" -B "$plain" -DCMAKE_BUILD_TYPE=Release -DCALC_ACCESSIBILITY=OFF \
      -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF >/dev/null
cmake --build "$plain" -j6 --target calculator >/dev/null

echo "== start, no assistive technology: with accessibility / without"
"$build/bench/a11y/bench_a11y_start" --with "$build/src/shell/calculator" \
  --without "$plain/src/shell/calculator" --runs "$runs"

echo
echo "== on an accessibility bus"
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
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
      string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
    /usr/bin/python3 "$0" "$1" "$2"
    kill $launcher' "$root/bench/a11y/bus_figures.py" "$build/src/shell/calculator" "$((runs < 5 ? runs : 5))"
