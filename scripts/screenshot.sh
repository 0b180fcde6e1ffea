#!/bin/sh
# Takes docs/window.png: the real window on an X server (Xvfb), with a line
# typed into it and one word coloured, as a user would do it.
set -eu
. "$(dirname "$0")/x11-window.sh"
program="${1:-build/dev/glintmark}"
layout_dump="${2:-build/dev/ui/layout_dump}"
output="${3:-docs/window.png}"
run_under_xvfb "$0" "$program" "$layout_dump" "$output"

mkdir -p "$(dirname "$output")"
read_layout "$layout_dump"
start_window "$program"
xdotool windowfocus --sync "$window"
xdotool type --delay 5 "Deals 50 damage to nearby enemy units."
xdotool mousemove --window "$window" 90 31 click --repeat 2 1 # double click marks "damage"
xdotool mousemove --window "$window" $(center Button1) click 1 # Rot
sleep 0.5
import -window "$window" "$output"
