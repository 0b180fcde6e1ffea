#!/bin/sh
# Takes docs/window-windows.png: the Windows program under Wine, in a Wine
# desktop of its own (so that Wine draws the window's frame as Windows
# does), with a line typed into it and one word coloured, as a user would do
# it.
set -eu
. "$(dirname "$0")/x11-window.sh"
. "$(dirname "$0")/wine-prefix.sh"
program="${1:-build/windows/glintmark.exe}"
layout_dump="${2:-build/windows/ui/layout_dump.exe}"
output="${3:-docs/window-windows.png}"
prefix="${4:-build/windows/wine-x11}"
run_under_xvfb "$0" "$program" "$layout_dump" "$output" "$prefix"

mkdir -p "$(dirname "$output")"
read_layout "$(dirname "$0")/wine.sh" "$prefix" "$layout_dump"
wine_prefix "$prefix"
on_exit 'wineserver -k 2>/dev/null || true'
start_openbox
wine explorer /desktop=Glintmark,800x500 "$program" &
desktop_pid=$!
on_exit 'kill $desktop_pid 2>/dev/null || true'
desktop=""
for _ in $(seq 200); do
    desktop=$(xdotool search --name "^Glintmark - Wine desktop\$" 2>/dev/null | head -n 1) && [ -n "$desktop" ] && break
    sleep 0.1
done
[ -n "$desktop" ] || { echo "FAIL: no Wine desktop" >&2; exit 1; }
sleep 2 # the program's window, inside the desktop

# Client coordinates of the window are desktop coordinates from the layout's
# place of the client area on.
at() {
    set -- $(center "$1")
    echo $((client_left + $1)) $((client_top + $2))
}
client_left=$(echo "$layout" | awk '$1 == "window" { print $3 }')
client_top=$(echo "$layout" | awk '$1 == "window" { print $4 }')
xdotool windowactivate --sync "$desktop" 2>/dev/null || xdotool windowfocus --sync "$desktop"
xdotool mousemove --window "$desktop" $(at Memo1) click 1
xdotool type --delay 20 "Deals 50 damage to nearby enemy units."
xdotool mousemove --window "$desktop" $((client_left + 75)) $((client_top + 31)) click --repeat 2 --delay 80 1
xdotool mousemove --window "$desktop" $(at Button1) click 1
xdotool mousemove --window "$desktop" 790 490
sleep 1
# The desktop's plain background around the window goes.
import -window "$desktop" "$output.full.png"
convert "$output.full.png" -trim +repage "$output"
rm -f "$output.full.png"
