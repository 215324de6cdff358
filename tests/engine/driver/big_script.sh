#!/usr/bin/env bash
# A script far larger than the memory the program is given runs to its end, from a file and
# from a pipe: it is read as a stream, never held whole. A line too long to hold is malformed.
# usage: big_script.sh PROGRAM ASSETDIR WORKDIR
set -u
demo=$1 assets=$2 work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# 40 MB of commands, 3.6 million lines; the last one prints, so the output shows the end ran.
awk 'BEGIN { for (i = 0; i < 1200000; i++) print "frames 0\nvmove 10 20\n# a comment"; print "scene" }' \
  >big.fws
# 1 GB of address space: the program needs under 100 MB of it, and a script held whole and
# parsed took 1.2 GB and more.
run() { (ulimit -v $((1024 * 1024)) && "$demo" --headless --assets "$assets" "$@"); }

run --script big.fws >out.txt 2>err.txt
code=$?
[ "$code" = 0 ] || fail "the file: exit code $code: $(head -c 600 err.txt)"
grep -qx 'scene=Demo' out.txt || fail "the file: its last line did not run"

run --script - <big.fws >out.txt 2>err.txt
code=$?
[ "$code" = 0 ] || fail "standard input: exit code $code: $(head -c 600 err.txt)"
grep -qx 'scene=Demo' out.txt || fail "standard input: its last line did not run"

# One line of 3 MB in the middle of good ones: named, not held, and nothing runs.
{ echo "shot first.png"; head -c 3000000 /dev/zero | tr '\0' x; echo; echo "frames 1"; } >long.fws
run --script long.fws >out.txt 2>err.txt
code=$?
[ "$code" = 2 ] || fail "a line of 3 MB: exit code $code"
grep -qx 'long.fws:2: the line is longer than 1048576 bytes (3000000 bytes)' err.txt ||
  fail "a line of 3 MB: $(head -c 600 err.txt)"
[ ! -e first.png ] || fail "a line of 3 MB: the script ran"

[ "$failed" = 0 ] && echo "PASSED"
exit $failed
