#!/bin/sh
# Measures how long the program takes from its start until its window is on
# the screen (mapped and visible on an X server), over a few runs:
#   scripts/startup-time.sh RUNS LAYOUT_DUMP PROGRAM [ARGUMENTS...]
# e.g. scripts/startup-time.sh 5 build/dev/ui/layout_dump build/release/glintmark
# or, for the Windows program under Wine (WINEPREFIX set, wineserver -p
# running for warm starts): ... wine build/windows/glintmark.exe
set -eu
. "$(dirname "$0")/x11-window.sh"
[ $# -ge 3 ] || { echo "usage: $0 RUNS LAYOUT_DUMP PROGRAM [ARGUMENTS...]" >&2; exit 2; }
run_under_xvfb "$0" "$@"
runs=$1
read_layout "$2"
shift 2

start_openbox

for run in $(seq "$runs"); do
    start=$(date +%s%N)
    QT_QPA_PLATFORM=xcb "$@" >/dev/null 2>&1 &
    pid=$!
    tries=0
    until xdotool search --onlyvisible --name "^$caption\$" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -lt 6000 ] || { echo "FAIL: no window after 30 s" >&2; exit 1; }
        sleep 0.005
    done
    end=$(date +%s%N)
    echo "run $run: $(((end - start) / 1000000)) ms"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    sleep 0.5
done
