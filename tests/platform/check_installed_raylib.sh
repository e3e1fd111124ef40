#!/bin/sh
# The build against an installed raylib 5.x, proven without one: our own
# layer is packed and installed into a scratch prefix as a package named
# raylib (libraylib.so, a raylib.h with raylib 5.0's API and none of our
# additions, and a CMake package with the target raylib, version 5.0); the
# project is then configured with CALC_RAYLIB=system against that prefix,
# built, and its unit tests run. It fails when the header holds any of our
# additions, when the package is not found, when code that needs our
# additions is built without them, when a unit test gets the installed
# library beside the recording backend, or when the calculator does not link
# the library.
#
#   check_installed_raylib.sh SOURCE_DIR
set -eu
src=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/calc-raylib-XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM
jobs=$(nproc 2>/dev/null || echo 2)

step() {  # step <log> <command...>: runs it quietly, shows the log when it fails
  log=$scratch/$1.log
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log"
    echo "check_installed_raylib: failed: $*" >&2
    exit 1
  fi
}

step layer-configure cmake -S "$src" -B "$scratch/layer" -DCMAKE_BUILD_TYPE=Release -DCALC_RAYLIB=bundled \
  -DCALC_RAYLIB_PACKAGE=ON -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF
step layer-build cmake --build "$scratch/layer" -j "$jobs" --target raylib_package
step layer-install cmake --install "$scratch/layer" --component raylib_package --prefix "$scratch/prefix"
# Names of our additions, each of which raylib 5.0 lacks.
for name in CALC_LAYER_EXTENSIONS SetNextChangeTime TakeWindowProblem KEY_COPY PASTE_CLIPBOARD \
            CopyTextToSelections RequestPaste GetPastedText; do
  if grep -q "$name" "$scratch/prefix/include/raylib.h"; then
    echo "check_installed_raylib: the installed raylib.h has $name, which raylib 5.0 does not" >&2
    exit 1
  fi
done

step app-configure cmake -S "$src" -B "$scratch/app" -DCMAKE_BUILD_TYPE=Release -DCALC_RAYLIB=system \
  -DCMAKE_PREFIX_PATH="$scratch/prefix" -DCALC_BUILD_BENCH=OFF
grep -q "raylib: the installed raylib (raylib)" "$scratch/app-configure.log" || {
  cat "$scratch/app-configure.log"
  echo "check_installed_raylib: the installed raylib was not the one chosen" >&2
  exit 1
}
step app-build cmake --build "$scratch/app" -j "$jobs"
step app-test ctest --test-dir "$scratch/app" -j "$jobs" -LE 'e2e|install' --output-on-failure
grep "tests passed" "$scratch/app-test.log"

ldd "$scratch/app/src/shell/calculator" | grep -q "$scratch/prefix/lib/libraylib.so" || {
  ldd "$scratch/app/src/shell/calculator"
  echo "check_installed_raylib: the calculator does not link the installed libraylib" >&2
  exit 1
}
# The unit tests run on the recording backend: none may link the library too.
for test in "$scratch"/app/tests/edit/edit_tests "$scratch"/app/tests/ui/ui_keypad_test \
            "$scratch"/app/tests/shell/shell_frame_loop_test; do
  [ -x "$test" ] || { echo "check_installed_raylib: no $test" >&2; exit 1; }
  if ldd "$test" | grep -q libraylib; then
    echo "check_installed_raylib: $test links the installed libraylib beside the recording backend" >&2
    exit 1
  fi
done
echo "check_installed_raylib: the project builds and its unit tests pass against an installed raylib"
