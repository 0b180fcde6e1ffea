#!/bin/bash
# Runs a Windows program under Wine, in a Wine prefix of the build's own that
# is made on first use:
#   scripts/wine.sh [--headless] PREFIX [PROGRAM [ARGUMENTS...]]
# Without a program it only makes the prefix, which takes Wine a while.
# --headless makes a new prefix without a display driver, so that windows
# can be made and driven with no X server (Wine's "null" graphics driver).
# The program's standard output comes without the CR that Windows' C library
# puts before each line break, so that CTest and GoogleTest's test discovery
# read it as the same program's output on Linux.
set -euo pipefail
. "$(dirname "$0")/wine-prefix.sh"

headless=""
if [ "${1:-}" = "--headless" ]; then
    headless=1
    shift
fi
[ $# -ge 1 ] || { echo "usage: $0 [--headless] PREFIX [PROGRAM [ARGUMENTS...]]" >&2; exit 2; }
wine_prefix ${headless:+--headless} "$1"
shift

[ $# -gt 0 ] || exit 0
# One Wine server for a whole run of tests, which lingers a while after each
# program rather than the default three seconds: a program that starts while
# the server is shutting down can fail to start at all. (It says so and
# exits where a server runs already.)
wineserver --persistent=10 </dev/null >/dev/null 2>&1 || true
# Wine's first program starts its background services (wineserver,
# services.exe, explorer.exe), which would keep the standard output and error
# that they inherit open for seconds after the program ends: a program of no
# consequence starts them, on /dev/null. Where even that fails to start, as
# one may while a server shuts down, it is tried once more; its failure must
# not end this script, which would fail the program's test without a word.
wine cmd /c exit </dev/null >/dev/null 2>&1 || wine cmd /c exit </dev/null >/dev/null 2>&1 || true
status=0
wine "$@" | tr -d '\r' || status=$?
# A program that Wine could not start says nothing of its own, only Wine's
# error messages do.
[ "$status" -eq 0 ] || echo "wine.sh: $1 ended with status $status" >&2
exit "$status"
