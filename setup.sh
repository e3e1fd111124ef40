#!/usr/bin/env bash
# Sets up, builds and starts the calculator, or runs every test.
#
#   ./setup.sh         install what is missing, build a release build, start the calculator
#   ./setup.sh test    install what is missing, build, run every test (unit and end-to-end)
#
# Safe to run again: it installs only what is missing and rebuilds only what changed.
set -euo pipefail

cd "$(dirname "$0")"
mode=${1:-run}
case "$mode" in
  run|test) ;;
  -h|--help) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "usage: ./setup.sh [test]" >&2; exit 2 ;;
esac

# Everything the build and the tests need, as Debian and Ubuntu name it.
packages=(
  build-essential cmake pkg-config
  libx11-dev libxext-dev zlib1g-dev
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev libmuparser-dev libedit-dev
  xvfb xauth libxtst-dev libxfixes-dev x11-utils xclip
  sway grim wl-clipboard
  desktop-file-utils appstream man-db dpkg-dev file lintian
  libsystemd-dev at-spi2-core dbus-daemon python3-pyatspi python3-dbus
  orca openbox
)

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
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc 2>/dev/null || echo 2)

build() {  # build <folder> <cmake options...>
  local dir=$1
  shift
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "$@"
  fi
  cmake --build "$dir" -j "$jobs"
}

build build/release -DCMAKE_BUILD_TYPE=Release -DCALC_WERROR=ON

if [ "$mode" = run ]; then
  exec build/release/src/shell/calculator
fi

# Every test of the release build, end-to-end ones in their own virtual displays included.
ctest --test-dir build/release --output-on-failure -j "$jobs"

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
build build/asan -DCMAKE_BUILD_TYPE=Debug -DCALC_SANITIZE=ON -DCALC_WERROR=ON -DCALC_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs" -LE 'e2e|package'
