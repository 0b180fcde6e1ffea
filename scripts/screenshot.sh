#!/bin/sh
# Takes docs/window.png: the real window on an X server (Xvfb), with a line
# typed into it and one word coloured, as a user would do it.
set -eu
program="${1:-build/dev/glintmark}"
output="${2:-docs/window.png}"
mkdir -p "$(dirname "$output")"

exec xvfb-run --auto-servernum --server-args="-screen 0 800x500x24" sh -eu -c '
    QT_QPA_PLATFORM=xcb "$1" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    caption="Warcraft III - Glintmark - b2"
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name "^$caption\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool type --delay 5 "Deals 50 damage to nearby enemy units."
    # Double-click "damage" to mark it, then click Rot.
    xdotool mousemove --window "$window" 90 31 click --repeat 2 1
    xdotool mousemove --window "$window" 45 164 click 1
    sleep 0.5
    import -window "$window" "$2"
' sh "$program" "$output"
