#!/bin/bash
# Holds Wine's server, the window tests' desktop and the default one in a
# Wine prefix for a run of tests, and lets them go again:
#   scripts/wine-desktop.sh hold [--headless] PREFIX HOLDER
#   scripts/wine-desktop.sh release [--headless] PREFIX
# HOLDER is the tests' desktop_holder.exe, kept running in the background
# until the release (or for an hour at most). CTest runs the two around the
# tests (the wine_desktop fixture).
set -euo pipefail
. "$(dirname "$0")/wine-prefix.sh"

usage() {
    echo "usage: $0 hold [--headless] PREFIX HOLDER | release [--headless] PREFIX" >&2
    exit 2
}
[ $# -ge 2 ] || usage
action=$1
shift
headless=""
if [ "$1" = "--headless" ]; then
    headless=1
    shift
fi
[ $# -ge 1 ] || usage
wine_prefix ${headless:+--headless} "$1"
pid_file="$WINEPREFIX.desktop-holder.pid"
log="$WINEPREFIX.desktop-holder.log"

release() {
    if [ -f "$pid_file" ]; then
        kill "$(cat "$pid_file")" 2>/dev/null || true
        rm -f "$pid_file"
    fi
}

case "$action" in
hold)
    [ $# -eq 2 ] || usage
    release
    wineserver --persistent=10 </dev/null >/dev/null 2>&1 || true
    # Started while the desktop closes, the holder finds none to hold and
    # ends: it is started again.
    for _ in 1 2 3; do
        : >"$log"
        timeout 3600 wine "$2" </dev/null >"$log" 2>&1 &
        echo $! >"$pid_file"
        for _ in $(seq 600); do
            grep -q '^holding' "$log" && exit 0
            kill -0 "$(cat "$pid_file")" 2>/dev/null || break
            sleep 0.1
        done
        release
    done
    echo "$0: could not hold the tests' desktop:" >&2
    cat "$log" >&2
    exit 1
    ;;
release)
    [ $# -eq 1 ] || usage
    release
    ;;
*)
    usage
    ;;
esac
