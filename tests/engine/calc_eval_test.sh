#!/bin/bash
# End-to-end checks of calc-eval: results per line and per argument, "ans"
# across lines, exit status, options, bad bytes, long lines and a reader
# that goes away. Usage: calc_eval_test.sh PATH-TO-CALC-EVAL [limit-memory]
# With limit-memory the 1 MB lines also run under a 120 MB address-space
# limit (left out under AddressSanitizer, which reserves far more).
set -u
CALC_EVAL=$1
LIMIT_MEMORY=${2:-}
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# expect NAME EXPECTED-OUTPUT EXPECTED-STATUS COMMAND...
expect() {
    local name=$1 expected=$2 status=$3
    shift 3
    local output rc
    output=$("$@" 2>"$work/stderr")
    rc=$?
    [ "$output" == "$expected" ] || fail "$name: output '$output', expected '$expected'"
    [ "$rc" == "$status" ] || fail "$name: status $rc, expected $status"
}

feed() {
    printf "$1" | "$CALC_EVAL"
}

expect "lines and ans" $'5\n6\n12\n12' 0 feed '5\nans+1\n2ans\nans'
expect "errors keep the previous ans" $'5\nERROR: Math operation failed\n10' 1 feed '5\n1/0\n2ans'
expect "ans is empty at the start" "ERROR: Wrong expression format" 1 feed 'ans'
expect "last line without newline" $'1\n2' 0 feed '1\n2'
expect "empty line" "ERROR: Wrong expression format" 1 feed '\n'
expect "no input" "" 0 feed ''
expect "trailing CR" $'3\n6' 0 feed '1+2\r\nans*2\r\n'
expect "NUL in a line" $'ERROR: Unsupported symbol\n2\n3' 1 feed '1\0002\n2\nans+1'
expect "arguments" $'4\n8\nERROR: Unsupported symbol' 1 "$CALC_EVAL" "2+2" "2ans" "x"
expect "arguments with minus" $'-3\n-3.14159265358979' 0 "$CALC_EVAL" "-3" "-PI"
expect "double dash" $'ERROR: Math operation failed\n1' 1 "$CALC_EVAL" -- --PI 1
"$CALC_EVAL" --version | grep -Eq '^calc-eval [0-9]+\.[0-9]+' || fail "version text"
"$CALC_EVAL" --help | grep -q '^Usage: calc-eval' || fail "help text"
"$CALC_EVAL" --help >/dev/null || fail "help status"
expect "unknown option" "" 2 "$CALC_EVAL" --frobnicate 1
grep -q "unknown option" "$work/stderr" || fail "unknown option message"

# A 1 MB line: a long sum, evaluated whole.
awk 'BEGIN { for (i = 0; i < 524288; i++) printf "1+"; print "1" }' >"$work/long"
expect "1 MB line" "524289" 0 "$CALC_EVAL" <"$work/long"
awk 'BEGIN { print "1"; for (i = 0; i < 349525; i++) printf "ans"; print "" }' >"$work/answers"
expect "1 MB of ans" $'1\n1' 0 "$CALC_EVAL" <"$work/answers"
awk 'BEGIN { print "1.23456789012346e+17"; for (i = 0; i < 262144; i++) printf "ans+"; print "1" }' >"$work/long-answers"
expect "1 MB of long ans" $'1.23456789012346e+17\n3.2363456499031e+22' 0 "$CALC_EVAL" <"$work/long-answers"
if [ "$LIMIT_MEMORY" == "limit-memory" ]; then
    for input in long answers long-answers; do
        (ulimit -v 120000 && "$CALC_EVAL" <"$work/$input" >/dev/null) || fail "1 MB line $input within 120 MB"
    done
fi

# A reader that closes the pipe: no message, no signal death.
awk 'BEGIN { for (i = 0; i < 200000; i++) print i "+1" }' >"$work/many"
"$CALC_EVAL" <"$work/many" 2>"$work/pipe-stderr" | head -1 >/dev/null
rc=${PIPESTATUS[0]}
[ "$rc" == 0 ] || fail "closed pipe: status $rc"
[ ! -s "$work/pipe-stderr" ] || fail "closed pipe: stderr $(cat "$work/pipe-stderr")"

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "all calc-eval checks passed"
