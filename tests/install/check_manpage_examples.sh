#!/bin/sh
# Every result that a manual page states, run with the calc-eval just built,
# is the result the program gives:
#  - each example in EXAMPLES, a block of "$ command" lines, each followed by
#    its output, prints exactly what the page shows;
#  - in the running text, "E is R" and "E (R)", where E holds a digit and R
#    is a value or an expression for one (2^3^2 is (2^3)^2; 2E3 (2000)),
#    give the same result for E as for R; E may be quoted ("2 3" is 23);
#  - under an error message's heading, the expressions after "as in" or
#    "such as" (and each one after a further "or") give that message.
# Usage: check_manpage_examples.sh CALC_EVAL PAGE...
set -u
calc_eval=$1
shift
case $calc_eval in
    /*) ;;
    *) calc_eval=$PWD/$calc_eval ;;
esac

command -v man >/dev/null 2>&1 || { echo "man not installed"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$calc_eval" "$work/bin/calc-eval"

# Rendered in the C locale, in plain ASCII, and so wide that every paragraph
# is one line: nothing wraps or is hyphenated (man leaves out the bold and
# underlining when its output is not a terminal).
render() {
    LC_ALL=C MANWIDTH=2000 man -l "$1" 2>/dev/null
}

status=0
blocks=0
claims=0
page_number=0
for page in "$@"; do
    page_number=$((page_number + 1))
    dir=$work/$page_number
    mkdir "$dir"

    # One script and one expected output per example block, in page order.
    render "$page" | awk -v dir="$dir" '
        /^[A-Z]/ { inExamples = ($0 == "EXAMPLES"); next }
        !inExamples { next }
        /^ +\$ / { if (!inBlock) { block++; inBlock = 1 }
                   sub(/^ +\$ /, ""); print > (dir "/" block ".sh"); next }
        /^          +[^ ]/ && inBlock { sub(/^ +/, ""); print > (dir "/" block ".expected"); next }
        { inBlock = 0 }
    '
    for script in "$dir"/*.sh; do
        [ -e "$script" ] || break
        blocks=$((blocks + 1))
        expected=${script%.sh}.expected
        [ -e "$expected" ] || : > "$expected"
        PATH="$work/bin:$PATH" sh "$script" > "$work/actual" 2>&1
        if ! cmp -s "$expected" "$work/actual"; then
            echo "$page: example differs from the page:"
            sed 's/^/    $ /' "$script"
            diff "$expected" "$work/actual"
            status=1
        fi
    done

    # The stated results, one a line: "value<TAB>E<TAB>R" or
    # "error<TAB>E<TAB>MESSAGE".
    render "$page" | awk '
        function bare(word) { sub(/[.,;:]$/, "", word); return word }
        # The expression that ends at word i: the word itself, or the words
        # back to the one that opens its quotes.
        function expressionBefore(i,    text, j) {
            if ($i !~ /"$/) return $i
            text = $i
            for (j = i - 1; j > 0 && text !~ /^"/; j--) text = $j " " text
            gsub(/"/, "", text)
            return text
        }
        /^[A-Z]/ { message = ""; next }
        /^       [^ ]/ { message = ($0 ~ /^       ERROR: /) ? substr($0, 8) : "" }
        {
            for (i = 2; i <= NF; i++) {
                if ($i == "is" && i < NF) {
                    lhs = expressionBefore(i - 1); rhs = bare($(i + 1))
                    if (lhs ~ /[0-9]/ && rhs ~ /[0-9]/) print "value\t" lhs "\t" rhs
                }
                if ($i ~ /^\([0-9.eE+-]+\)[.,;:]?$/ && $(i - 1) ~ /[0-9]/) {
                    rhs = bare($i); gsub(/[()]/, "", rhs)
                    print "value\t" $(i - 1) "\t" rhs
                }
                if (message != "" && i < NF && (($i == "as" && $(i + 1) == "in") || ($i == "such" && $(i + 1) == "as"))) {
                    for (j = i + 2; j <= NF; j += 2) {
                        if (bare($j) ~ /[0-9]/) print "error\t" bare($j) "\t" message
                        if ($(j + 1) != "or") break
                    }
                }
            }
        }
    ' > "$dir/claims"
    tab=$(printf '\t')
    while IFS=$tab read -r kind expression stated; do
        claims=$((claims + 1))
        got=$("$calc_eval" -- "$expression")
        if [ "$kind" = error ]; then
            want=$stated
        else
            want=$("$calc_eval" -- "$stated")
            case $want in
                ERROR*) echo "$page: states that $expression is $stated, which gives $want"; status=1; continue ;;
            esac
        fi
        if [ "$got" != "$want" ]; then
            echo "$page: states that $expression gives $want ($stated); calc-eval gives $got"
            status=1
        fi
    done < "$dir/claims"
done

if [ "$blocks" -eq 0 ] || [ "$claims" -eq 0 ]; then
    echo "found $blocks examples and $claims stated results in $*: has the layout changed?"
    status=1
fi
exit $status
