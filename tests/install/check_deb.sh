#!/bin/sh
# cpack -G DEB makes calculator_<version>_<arch>.deb whose control fields are
# ours and whose Depends names the package of every shared library that its
# programs and their modules load, as dpkg-shlibdeps works them out, and nothing of a graphics
# stack (OpenGL, Mesa, GLFW, LLVM): the window is drawn by the CPU through
# Xlib. The Debian changelog's newest entry is the version being built.
# Usage: check_deb.sh BUILD_DIR CONFIG VERSION CHANGELOG
set -u
build=$1
config=$2
version=$3
changelog=$4

for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog dpkg file objdump ldd; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack -G DEB -C "$config" --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/log" 2>&1; then
    cat "$work/log"
    exit 1
fi
arch=$(dpkg --print-architecture)
deb=$work/out/calculator_${version}_$arch.deb
if [ ! -f "$deb" ]; then
    echo "no calculator_${version}_$arch.deb; cpack made:"
    ls "$work/out"
    exit 1
fi

status=0
field() { dpkg-deb -f "$deb" "$1"; }
for pair in "Package=calculator" "Version=$version" "Section=utils" "Architecture=$arch"; do
    name=${pair%%=*}
    if [ "$(field "$name")" != "${pair#*=}" ]; then
        echo "$name is '$(field "$name")', expected '${pair#*=}'"
        status=1
    fi
done
[ -n "$(field Maintainer)" ] || { echo "no Maintainer"; status=1; }
[ -n "$(field Description)" ] || { echo "no Description"; status=1; }

# Package names in Depends, without versions or alternatives' bars.
depends=$(field Depends | tr ',|' '\n\n' | sed 's/(.*)//; s/[[:space:]]//g' | sed '/^$/d')

for package in $depends; do
    case $package in
        libgl*|libegl*|libgles*|libopengl*|*mesa*|libglfw*|libllvm*|libdrm*|libgbm*|libvulkan*)
            echo "Depends names $package, part of a graphics stack the programs do not use: $(field Depends)"
            status=1 ;;
    esac
done

dpkg-deb -x "$deb" "$work/root"
programs=0
# The programs, and the modules the calculator loads (its Wayland backend's
# libraries are the module's alone).
for program in "$work"/root/usr/bin/* "$work"/root/usr/lib/*/calculator/*.so "$work"/root/usr/lib/calculator/*.so; do
    [ -f "$program" ] || continue
    case $program in */usr/bin/*) programs=$((programs + 1)) ;; esac
    for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
        path=$(ldd "$program" | awk -v so="$soname" '$1 == so { print $3 }')
        owner=$(dpkg -S "$path" 2>/dev/null || dpkg -S "$(readlink -f "$path")" 2>/dev/null)
        owner=${owner%%:*}
        if [ -z "$owner" ]; then
            echo "$(basename "$program") needs $soname ($path), which no package owns"
            status=1
        elif ! printf '%s\n' "$depends" | grep -qxF "$owner"; then
            echo "$(basename "$program") needs $soname from $owner, which Depends lacks: $(field Depends)"
            status=1
        fi
    done
done
newest=$(dpkg-parsechangelog -l "$changelog" -S Version)
if [ "$newest" != "$version" ]; then
    echo "the newest entry in $changelog is $newest, the project is $version: add an entry"
    status=1
fi

[ "$programs" -gt 0 ] || { echo "the package holds no programs"; status=1; }
exit $status
