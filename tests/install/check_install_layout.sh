#!/bin/sh
# An install into a temporary DESTDIR puts exactly the expected files in the
# freedesktop layout under /usr, and nothing else.
# Usage: check_install_layout.sh BUILD_DIR CONFIG APP_ID HAVE_CALCULATOR HAVE_CALC_EVAL
set -u
build=$1
config=$2
app_id=$3
have_calculator=$4
have_calc_eval=$5

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
destdir=$work/root
expected=$work/expected
actual=$work/actual

if ! DESTDIR="$destdir" cmake --install "$build" --config "$config" --prefix /usr >"$work/log" 2>&1; then
    cat "$work/log"
    exit 1
fi

{
    [ "$have_calculator" = 1 ] && printf '%s\n' /usr/bin/calculator /usr/share/man/man1/calculator.1
    [ "$have_calc_eval" = 1 ] && printf '%s\n' /usr/bin/calc-eval /usr/share/man/man1/calc-eval.1
    echo "/usr/share/applications/$app_id.desktop"
    echo "/usr/share/doc/calculator/changelog"
    echo "/usr/share/doc/calculator/copyright"
    echo "/usr/share/icons/hicolor/128x128/apps/$app_id.png"
    echo "/usr/share/icons/hicolor/48x48/apps/$app_id.png"
    echo "/usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    echo "/usr/share/metainfo/$app_id.metainfo.xml"
    # The accessibility module and the Wayland backend's, where this build
    # makes them: in a folder of the program's own under the library folder.
    dir=$(sed -n 's/^CALC_A11Y_INSTALL_DIR:STRING=//p' "$build/CMakeCache.txt")
    for module in calculator-a11y.so calculator-wayland.so; do
        if [ -n "$(find "$build/src" -name "$module" -print -quit)" ]; then
            echo "/usr/${dir:-lib/calculator}/$module"
        fi
    done
} | sort > "$expected"
# The manual and the changelog may go in compressed or not.
(cd "$destdir" && find . ! -type d | sed 's|^\.||; s|\.gz$||') | sort > "$actual"

status=0
if ! cmp -s "$expected" "$actual"; then
    echo "installed files differ from the expected layout (- expected, + installed):"
    diff -u "$expected" "$actual" | sed -n '/^[-+]\//p'
    status=1
fi

for binary in calculator calc-eval; do
    file="$destdir/usr/bin/$binary"
    if [ -e "$file" ] && [ ! -x "$file" ]; then
        echo "$binary is not executable"
        status=1
    fi
done

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 48 128; do
    png="$destdir/usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png"
    [ -e "$png" ] || continue
    dims=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4 "x" $5*16777216 + $6*65536 + $7*256 + $8 }')
    if [ "$dims" != "${size}x${size}" ]; then
        echo "the ${size}x${size} icon is $dims pixels"
        status=1
    fi
done
exit $status
