#!/bin/sh
# Key press to changed pixels with 64 client calls in flight, against none,
# on a real accessibility bus (bench_a11y_flood in a private session bus),
# for our build and, when given, a reference build's calculator:
#
#   bench/a11y/run-a11y-flood.sh [build-folder] [reference-calculator] [rounds]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/release}
reference=${2:-}
rounds=${3:-3}
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target calculator calculator_a11y bench_a11y_flood >/dev/null
world=$(mktemp -d)
mkdir -m 700 "$world/home" "$world/runtime"
trap 'rm -rf "$world"' EXIT
set -- --flood "$root/bench/a11y/client_flood.py" --calculator "$build/src/shell/calculator" --rounds "$rounds"
[ -n "$reference" ] && set -- "$@" --calculator "$reference"
env -i PATH=/usr/bin:/bin HOME="$world/home" XDG_RUNTIME_DIR="$world/runtime" GSETTINGS_BACKEND=memory \
  dbus-run-session -- "$build/bench/a11y/bench_a11y_flood" "$@"
