#!/bin/sh
# Runs a command under Wine with its output going through a file. Wine's own processes
# (services, the desktop) outlive the program and keep the descriptors they inherited open, so
# a reader of the program's own output would wait for them. The file is shown as it grows, so
# a run stopped at its time limit still shows how far it got.
output=$(mktemp) || exit 1
"$@" >"$output" 2>&1 </dev/null &
program=$!
tail -n +1 -s 0.1 -f --pid="$program" "$output"
wait "$program"
status=$?
# A program that ends without a word (killed, or never started) is named with its status.
[ "$status" -eq 0 ] || [ -s "$output" ] || echo "$* ended with status $status and no output" >&2
rm -f "$output"
exit "$status"
