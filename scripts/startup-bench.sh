#!/bin/sh
# Start-up of the program against its floor, the same window's widgets with
# nothing else (ui/qt/bench/startup_floor.cpp), on an Xvfb of its own:
#   scripts/startup-bench.sh [RUNS [PROGRAM FLOOR PROBE]]
#
# startup_probe starts a program and takes its first paint from the X
# server's side: it watches the screen through the DAMAGE extension, and the
# first drawing after the exec is the program's first paint, its window with
# all its controls drawn (Qt draws a whole window at once). Both programs are
# measured this way, without any code of the probe's in them. At that moment
# the probe also reads the program's CPU time and resident set (VmRSS).
#
# The two programs take turns (program, floor, floor, program, ...) after one
# start each that is not counted, so that caches and the machine's other load
# fall on both alike; the medians and their ratios are reported. The desktop
# language is German (LANGUAGE=de), where the program loads Qt's German texts.
set -eu
. "$(dirname "$0")/x11-window.sh"
runs="${1:-30}"
program="${2:-build/bench/glintmark}"
floor="${3:-build/bench/ui/qt/bench/startup_floor}"
probe="${4:-build/bench/ui/qt/bench/startup_probe}"

results=$(mktemp -d)
# An X server of its own, on a display number that no other X server uses,
# not even one with a /tmp of its own: X clients on Linux try the abstract
# socket @/tmp/.X11-unix/XN first, and those are shared between all of them.
display=100
while grep -q "/tmp/.X11-unix/X$display\$" /proc/net/unix || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
# -noreset: an X server that resets when its last client goes refuses
# clients meanwhile, and between two starts there is none.
Xvfb ":$display" -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$results/display" 2>"$results/xvfb.log" &
xvfb=$!
on_exit 'kill $xvfb; wait $xvfb; rm -rf "$results"'
trap 'exit 1' HUP INT PIPE TERM
for _ in $(seq 100); do
    [ -s "$results/display" ] && break
    sleep 0.1
done
[ -s "$results/display" ] || {
    cat "$results/xvfb.log" >&2
    exit 1
}
mkdir -m 700 "$results/runtime"
export DISPLAY=":$display" XDG_RUNTIME_DIR="$results/runtime" QT_QPA_PLATFORM=xcb LANGUAGE=de

measure() { # NAME PROGRAM
    "$probe" "$2" >>"$results/$1" 2>>"$results/stderr" || {
        cat "$results/stderr" "$results/xvfb.log" >&2
        kill -0 $xvfb 2>/dev/null || echo "startup-bench.sh: the X server $DISPLAY is gone" >&2
        exit 1
    }
}

measure program "$program"
measure floor "$floor"
: >"$results/program"
: >"$results/floor"
i=0
while [ "$i" -lt "$runs" ]; do
    if [ $((i % 2)) -eq 0 ]; then
        measure program "$program"
        measure floor "$floor"
    else
        measure floor "$floor"
        measure program "$program"
    fi
    i=$((i + 1))
done

# median FILE COLUMN
median() {
    cut -d ' ' -f "$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo "Start-up to the first paint under Xvfb, median of $runs runs each, interleaved"
printf '%-24s %10s %10s %7s\n' "" "program" "floor" "ratio"
for row in "time to first paint (ms):1:1" "CPU time (ms):2:1" "RSS (MiB):3:1024"; do
    label=${row%%:*}
    column=$(echo "$row" | cut -d : -f 2)
    unit=${row##*:}
    p=$(median "$results/program" "$column")
    f=$(median "$results/floor" "$column")
    awk -v l="$label" -v p="$p" -v f="$f" -v u="$unit" 'BEGIN { printf "%-24s %10.1f %10.1f %7.2f\n", l, p / u, f / u, p / f }'
done
