#!/bin/sh
# Builds the release calculator and bench_desktop, then measures the desktop
# figures in a private Xvfb, ours and xcalc side by side: first frame,
# resident memory, idle CPU and wake-ups, moving-pointer CPU, key press to
# changed pixels, a resize from 500 x 800 to 3840 x 2160 to its whole frame, a
# whole frame at 3840 x 2160 and memory after a 4000 x 3000 round trip, as
# medians of 5 runs each after a warm-up (about 5 minutes).
#
#   bench/e2e/run-desktop-figures.sh [build-folder] [--runs N] [--seconds S] [--locale NAME]
#   bench/e2e/run-desktop-figures.sh [build-folder] --soak 600 [--seed N]
#
# The build folder defaults to build/bench in the source tree; --seconds is
# the length of the idle and the moving windows (10); --locale sets LC_ALL
# for both programs (say C.UTF-8 or C); --soak runs only the random-event
# soak of ours for that many seconds.
#
# xcalc comes from Debian's x11-apps, installed here when it is missing; it
# is for the comparison only, not a build or test dependency.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build="$root/build/bench"
case "${1:-}" in
  ""|-*) ;;
  *) build=$1; shift ;;
esac
if ! command -v xcalc >/dev/null 2>&1; then
  as_root=
  [ "$(id -u)" -eq 0 ] || as_root=sudo
  $as_root apt-get install -y x11-apps >/dev/null ||
    echo "run-desktop-figures: x11-apps did not install; ours alone" >&2
fi
xcalc=$(command -v xcalc || echo none)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j6 --target calculator bench_desktop >/dev/null
exec "$build/bench/e2e/bench_desktop" --xcalc "$xcalc" "$@"
