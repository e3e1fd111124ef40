#!/usr/bin/env bash
# Sets up, builds and starts the calculator, or runs every test.
#
#   ./setup.sh         install what building and running the calculator needs, build it, start it
#   ./setup.sh test    install what every test needs too, build, run every test (unit and end-to-end)
#
# Safe to run again: it installs only what is missing and rebuilds only what changed.
# CALC_WERROR=1 in the environment makes compiler warnings errors (CI sets it).
set -euo pipefail

cd "$(dirname "$0")"
mode=${1:-run}
case "$mode" in
  run|test) ;;
  -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "usage: ./setup.sh [test]" >&2; exit 2 ;;
esac

# What building and running calculator and calc-eval needs, as Debian and Ubuntu name it.
run_packages=(
  # the tool chain
  build-essential cmake pkg-config
  # the window layer (X11 and Wayland) and calc-eval's line editor
  libx11-dev libxext-dev libedit-dev
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
  # the accessibility module
  libsystemd-dev
)

# What the tests, the benchmarks and the package checks need beyond that.
test_packages=(
  # test and benchmark libraries; git gives the package its date
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev zlib1g-dev git
  # the real window in a virtual display, driven through XTest; copy and paste
  xvfb xauth libxtst-dev libxfixes-dev x11-utils xclip
  # the Wayland window: a headless compositor, its screenshots and clipboard;
  # a compositor without server-side decorations, for the window's own title bar
  sway grim wl-clipboard
  weston
  # the install and package checks
  desktop-file-utils appstream man-db dpkg-dev file lintian
  # the accessibility bus and a client of it; a screen reader and a window manager for it
  at-spi2-core dbus-daemon python3-pyatspi python3-dbus
  orca openbox
)

packages=("${run_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")

logs=build/setup-logs
mkdir -p "$logs"

quietly() {  # quietly <log name> <command...>: runs it into the log, shows the log when it fails
  local log=$logs/$1.log
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "setup: failed: $* (the log is $log)" >&2
    exit 1
  fi
}

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
  [ "$status" = installed ] || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: these packages are missing and there is no sudo: ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=600)
  quietly apt-update "${apt[@]}" update
  quietly apt-install "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
else
  echo "setup: every package needed is installed"
fi

jobs=$(nproc 2>/dev/null || echo 2)
werror=OFF
[ "${CALC_WERROR:-0}" != 0 ] && werror=ON

build() {  # build <folder> <what> <cmake options...>
  local dir=$1 what=$2 name
  shift 2
  name=$(basename "$dir")
  echo "setup: configuring $dir ($what)"
  quietly "$name-configure" cmake -S . -B "$dir" -DCALC_WERROR=$werror "$@"
  echo "setup: building $dir"
  quietly "$name-build" cmake --build "$dir" -j "$jobs"
}

if [ "$mode" = run ]; then
  build build/app "calculator and calc-eval, release" -DCMAKE_BUILD_TYPE=Release \
    -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF
  echo "setup: starting build/app/src/shell/calculator (calc-eval is build/app/tools/calc-eval)"
  exec build/app/src/shell/calculator
fi

ran=0
run_tests() {  # run_tests <folder> <ctest options...>: sets ran to the number of tests run
  local dir=$1 log
  shift
  log=$logs/$(basename "$dir")-ctest.log
  echo "setup: testing $dir"
  if ! ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log"; then
    echo "setup: tests FAILED in $dir ($(grep -o '[0-9]* tests failed out of [0-9]*' "$log" | tail -1 || true))" >&2
    exit 1
  fi
  # Every suite must have run: a test that skipped itself has lost its suite here.
  if grep -q 'The following tests did not run' "$log"; then
    echo "setup: tests FAILED in $dir: some did not run (a tool they need is missing), listed above" >&2
    exit 1
  fi
  ran=$(sed -n 's/.* tests failed out of \([0-9][0-9]*\)$/\1/p' "$log" | tail -1)
}

# Every suite is configured: a tool one needs that is missing stops the configure step.
build build/release "everything, release" -DCMAKE_BUILD_TYPE=Release -DCALC_ALL_SUITES=ON
# Every test of the release build, end-to-end ones in their own virtual displays included.
run_tests build/release
release=$ran

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
build build/asan "unit tests, AddressSanitizer and UndefinedBehaviorSanitizer" -DCMAKE_BUILD_TYPE=Debug \
  -DCALC_SANITIZE=ON -DCALC_ALL_SUITES=ON -DCALC_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build/asan -LE 'e2e|package'
sanitizers=$ran

echo "setup: all tests passed (release: $release, sanitizers: $sanitizers)"
