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
runs="${1:-20}"
program="${2:-build/bench/glintmark}"
floor="${3:-build/bench/ui/qt/bench/startup_floor}"
probe="${4:-build/bench/ui/qt/bench/startup_probe}"
run_under_xvfb "$0" "$runs" "$program" "$floor" "$probe"

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
export QT_QPA_PLATFORM=xcb LANGUAGE=de

measure() { # NAME PROGRAM
    "$probe" "$2" >>"$results/$1" 2>>"$results/stderr" || {
        cat "$results/stderr" >&2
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
