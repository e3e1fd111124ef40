#!/bin/sh
# Every example in the calc-eval manual, run with the calc-eval just built,
# prints exactly what the page shows. An example is a block of lines in the
# EXAMPLES section: "$ command" lines, each followed by its output.
# Usage: check_manpage_examples.sh PAGE CALC_EVAL
set -u
page=$1
calc_eval=$2

command -v man >/dev/null 2>&1 || { echo "man not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$calc_eval" "$work/bin/calc-eval"

# Rendered wide so that no example wraps (man leaves out the bold and
# underlining when its output is not a terminal); one script and one expected output
# per block, blocks numbered in page order.
MANWIDTH=200 man -l "$page" 2>/dev/null | awk -v dir="$work" '
    /^[A-Z]/ { inExamples = ($0 == "EXAMPLES"); next }
    !inExamples { next }
    /^ +\$ / { if (!inBlock) { block++; inBlock = 1 }
               sub(/^ +\$ /, ""); print > (dir "/" block ".sh"); next }
    /^          +[^ ]/ && inBlock { sub(/^ +/, ""); print > (dir "/" block ".expected"); next }
    { inBlock = 0 }
'

status=0
blocks=0
for script in "$work"/*.sh; do
    [ -e "$script" ] || break
    blocks=$((blocks + 1))
    expected=${script%.sh}.expected
    [ -e "$expected" ] || : > "$expected"
    PATH="$work/bin:$PATH" sh "$script" > "$work/actual" 2>&1
    if ! cmp -s "$expected" "$work/actual"; then
        echo "example differs from the page:"
        sed 's/^/    $ /' "$script"
        diff "$expected" "$work/actual"
        status=1
    fi
done
if [ "$blocks" -eq 0 ]; then
    echo "no examples found in $page"
    status=1
fi
exit $status
