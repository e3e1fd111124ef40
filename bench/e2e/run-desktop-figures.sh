#!/bin/sh
# Builds the release calculator and bench_desktop, then measures the desktop
# figures in a private Xvfb: first frame, resident memory, idle and
# moving-pointer CPU, as medians of 5 runs after a warm-up (about 2.5 minutes).
#
#   bench/e2e/run-desktop-figures.sh [build-folder] [--runs N] [--seconds S]
#
# The build folder defaults to build-bench in the source tree; --seconds is
# the length of the idle and the moving windows (10).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build-bench"
case "${1:-}" in
  ""|-*) ;;
  *) build=$1; shift ;;
esac
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target calculator bench_desktop >/dev/null
exec "$build/bench/e2e/bench_desktop" "$@"
