#!/bin/sh
# Two packages of one commit are the same byte for byte: the package of this
# build, and that of a second build of the same sources in a folder of
# another name (so that a build path in any file would show), made a second
# later. Where they differ, it names the files that do.
# Usage: check_reproducible.sh BUILD_DIR CONFIG SOURCE_DIR
set -u
build=$1
config=$2
src=$3

for tool in cpack cmake dpkg-deb cmp; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run <log> <command...>
    log=$work/$1.log
    shift
    if ! "$@" >"$log" 2>&1; then
        cat "$log"
        echo "failed: $*"
        exit 1
    fi
}

cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }

run first cpack -G DEB -C "$config" --config "$build/CPackConfig.cmake" -B "$work/first"
sleep 1
run configure cmake -S "$src" -B "$work/another-build-folder" -DCMAKE_BUILD_TYPE="$config" \
    -DCALC_RAYLIB="$(cache_value CALC_RAYLIB)" -DCALC_ACCESSIBILITY="$(cache_value CALC_ACCESSIBILITY)" \
    -DCALC_BUILD_TESTS=OFF -DCALC_BUILD_BENCH=OFF
run build cmake --build "$work/another-build-folder" -j "$(nproc 2>/dev/null || echo 2)"
run second cpack -G DEB -C "$config" --config "$work/another-build-folder/CPackConfig.cmake" -B "$work/second"

first=$(ls "$work"/first/*.deb)
second=$(ls "$work"/second/*.deb)
[ -f "$first" ] && [ -f "$second" ] || { echo "cpack made no package"; exit 1; }
if cmp -s "$first" "$second"; then
    exit 0
fi
echo "two packages of the same sources differ: $(basename "$first")"
for part in first second; do
    deb=$(ls "$work/$part"/*.deb)
    dpkg-deb --ctrl-tarfile "$deb" | tar -tv --full-time >"$work/$part.control"
    dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time >"$work/$part.data"
    dpkg-deb -e "$deb" "$work/$part.ctrl"
done
diff "$work/first.control" "$work/second.control"
diff "$work/first.data" "$work/second.data"
diff "$work/first.ctrl/md5sums" "$work/second.ctrl/md5sums"
diff "$work/first.ctrl/control" "$work/second.ctrl/control"
exit 1
