#!/bin/bash
# End-to-end checks of calc-eval: results per line and per argument, "ans"
# across lines, exit status, options, bad bytes, long and overlong lines,
# failed reads and writes, and a reader that goes away.
# Usage: calc_eval_test.sh PATH-TO-CALC-EVAL [limit-memory]
# With limit-memory the checks that memory stays bounded run too, under
# address-space limits (ulimit -v). They are left out under AddressSanitizer,
# which reserves terabytes of address space for its shadow memory and cannot
# start under such a limit at all.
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

# A write that fails is status 1 with a note, for every kind of output.
for args in --help --version 1+1; do
    "$CALC_EVAL" $args >/dev/full 2>"$work/full-stderr"
    rc=$?
    [ "$rc" == 1 ] || fail "$args into a full device: status $rc"
    grep -q "write error" "$work/full-stderr" || fail "$args into a full device: no note"
done

# A read that fails is not the end of the input.
expect "unreadable input" "" 1 "$CALC_EVAL" </
grep -q "read error" "$work/stderr" || fail "unreadable input: no note"

# The longest line that is evaluated is 16 MiB; blanks keep the engine's
# share small. One more character, and the line is refused but the run goes
# on, "ans" included.
limit=16777216
{ head -c $limit /dev/zero | tr '\0' ' '; echo; } >"$work/at-limit"
expect "line at the limit" "ERROR: Wrong expression format" 1 "$CALC_EVAL" <"$work/at-limit"
{ echo 1+1; head -c $((limit + 1)) /dev/zero | tr '\0' 1; printf '\nans+2\n'; } >"$work/past-limit"
expect "line past the limit" $'2\nERROR: Invalid input\n4' 1 "$CALC_EVAL" <"$work/past-limit"
grep -q "^calc-eval: line 2 is longer than $limit characters" "$work/stderr" || fail "line past the limit: no note"
[ "$(wc -l <"$work/stderr")" == 1 ] || fail "line past the limit: stderr $(cat "$work/stderr")"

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

    # Whatever the input, memory stays bounded: a 100 MB line and a gigabyte
    # of NUL bytes without a newline each give one refusal within 256 MB.
    within_256mb() { "$@" | (ulimit -v 262144 && exec "$CALC_EVAL"); }
    hundred_mb_line() { head -c 100000000 /dev/zero | tr '\0' 1; printf '\n1+2\n'; }
    expect "100 MB line within 256 MB" $'ERROR: Invalid input\n3' 1 within_256mb hundred_mb_line
    expect "1 GB of /dev/zero within 256 MB" "ERROR: Invalid input" 1 within_256mb head -c 1000000000 /dev/zero

    # Running out of memory while reading is a read error, not the end of
    # the input. The limit is what a one-line run needs, found here since it
    # differs from build to build, and 4 MB more: the 16 MiB line buffer
    # cannot grow within it.
    base=4000
    while [ $base -lt 100000 ] && [ "$(echo 1 | (ulimit -v $base && "$CALC_EVAL") 2>/dev/null)" != 1 ]; do
        base=$((base + 1000))
    done
    within() { (ulimit -v "$1" && exec "$CALC_EVAL" <"$2"); }
    expect "out of memory while reading" "2" 1 within $((base + 4000)) "$work/past-limit"
    grep -q "^calc-eval: read error: " "$work/stderr" || fail "out of memory while reading: no note"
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
