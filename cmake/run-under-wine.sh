#!/usr/bin/env bash
# Runs a Windows program for ctest: WINE PROGRAM ARGUMENTS...
# Now and then wine ends a process within a few milliseconds, before the program's first line,
# leaving no word of why (seen once in several thousand runs, on a loaded machine). Every program
# run here is a test suite that prints its first line at once, so a run that ends in failure
# without printing anything never reached the program: it is started again, at most twice, and
# said so. A program that fails after printing anything fails as it stands.
set -uo pipefail
wine=$1
shift
stdout=$(mktemp)
trap 'rm -f "$stdout"' EXIT
for attempt in 1 2 3; do
    "$wine" "$@" | tee "$stdout"
    code=${PIPESTATUS[0]}
    if [ "$code" -eq 0 ] || [ -s "$stdout" ] || [ "$attempt" -eq 3 ]; then
        exit "$code"
    fi
    echo "wine ended with code $code before the program printed anything (attempt $attempt); started again" >&2
done
