#!/bin/sh
# A manual page renders with man -l without a single warning, has the
# sections a reader looks for, and names the version being built.
# Usage: check_manpage.sh PAGE VERSION SECTION...
set -u
page=$1
version=$2
shift 2

command -v man >/dev/null 2>&1 || { echo "man not installed"; exit 77; }

status=0
warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
    printf '%s\n' "$warnings"
    status=1
fi

text=$(MANWIDTH=80 man -l "$page" 2>/dev/null)
for section in "$@"; do
    if ! printf '%s\n' "$text" | grep -qx "$section"; then
        echo "no section $section"
        status=1
    fi
done

title=$(basename "$page" .1 | tr '[:lower:]' '[:upper:]')
if ! grep -q "^\.TH $title 1 \"[^\"]*\" \"calculator $version\"" "$page"; then
    echo "the .TH line does not name calculator $version"
    status=1
fi
exit $status
