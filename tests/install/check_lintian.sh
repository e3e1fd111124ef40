#!/bin/sh
# The Debian package that cpack makes passes lintian at every level it has
# short of the experimental tags: no error, warning, info or pedantic tag,
# so the programs are hardened and stripped and the changelog, copyright,
# manual pages and desktop entry are as Debian wants them.
# Usage: check_lintian.sh BUILD_DIR CONFIG
set -u
build=$1
config=$2

case $config in
    Release|RelWithDebInfo|MinSizeRel) ;;
    *) echo "a $config build is not hardened; the package is made from an optimised build"; exit 77 ;;
esac
for tool in cpack lintian; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB -C "$config" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/log" 2>&1; then
    cat "$work/log"
    exit 1
fi
set -- "$work"/out/*.deb
[ -f "$1" ] || { echo "cpack made no .deb:"; ls "$work/out"; exit 1; }

# No configuration file may hide a tag. Run as root, lintian warns about
# that on stderr; it is not about the package.
lintian --no-cfg --pedantic --display-info "$1" >"$work/tags" 2>&1
grep -vxF 'running with root privileges is not recommended!' "$work/tags" >"$work/said"
if [ -s "$work/said" ]; then
    echo "lintian --pedantic --display-info $(basename "$1"):"
    cat "$work/said"
    exit 1
fi
exit 0
