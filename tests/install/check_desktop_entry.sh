#!/bin/sh
# The desktop entry passes desktop-file-validate without a word, and carries
# the keys that tie it to the binary, the icon and the running window.
# Usage: check_desktop_entry.sh ENTRY APP_ID
set -u
entry=$1
app_id=$2

command -v desktop-file-validate >/dev/null 2>&1 || { echo "desktop-file-validate not installed"; exit 77; }

status=0
report=$(desktop-file-validate "$entry" 2>&1) || status=1
if [ -n "$report" ]; then
    printf '%s\n' "$report"
    status=1
fi

[ "$(basename "$entry")" = "$app_id.desktop" ] || { echo "entry is not named $app_id.desktop"; status=1; }

# A desktop matches a running window to its entry by the window's X class,
# and finds the icon by name in the hicolor theme: both are the app id.
for expected in \
    "Type=Application" \
    "Name=Calculator" \
    "Exec=calculator" \
    "Icon=$app_id" \
    "Terminal=false" \
    "Categories=Utility;Calculator;" \
    "StartupWMClass=$app_id"
do
    if ! grep -qxF "$expected" "$entry"; then
        echo "missing line: $expected"
        status=1
    fi
done
exit $status
