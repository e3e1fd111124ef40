#!/bin/sh
# The running window's X class is the desktop entry's StartupWMClass, so a
# desktop matches the window to the entry and shows the app's icon for it.
# Starts the built calculator on a private Xvfb and reads WM_CLASS.
# Usage: check_window_class.sh CALCULATOR ENTRY
set -u
calculator=$1
entry=$2

for tool in Xvfb xprop xwininfo; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed"; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the -displayfd file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
tries=0
while [ ! -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1
    fi
    sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

"$calculator" >"$work/app.log" 2>&1 &
app_pid=$!
window=
tries=0
while [ -z "$window" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ] || ! kill -0 "$app_pid" 2>/dev/null; then
        echo "no window titled Calculator appeared"; cat "$work/app.log"; exit 1
    fi
    sleep 0.1
    window=$(xwininfo -root -tree 2>/dev/null | awk '$2 == "\"Calculator\":" { print $1; exit }')
done

wm_class=$(xprop -id "$window" WM_CLASS)
startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
expected="WM_CLASS(STRING) = \"calculator\", \"$startup_class\""
if [ "$wm_class" != "$expected" ]; then
    echo "window class:  $wm_class"
    echo "expected:      $expected"
    exit 1
fi
