#!/bin/sh
# Starts the built program on a real X server (Xvfb) and uses it through real
# X input events:
#  - the window has its caption and a 250 x 240 client area that the window
#    manager may not resize;
#  - a right click over the text box remembers the marked text, although on
#    X11 the context menu opens on the press and takes the release.
set -eu
. "$(dirname "$0")/../../scripts/x11-window.sh"
[ "${1:-}" != "" ] || { echo "usage: $0 PROGRAM" >&2; exit 2; }
run_under_xvfb "$0" "$@"

fail() {
    echo "FAIL: $*"
    exit 1
}

start_window "$1"
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$size" = "250x240" ] || fail "client area is $size, not 250x240"
hints=$(xprop -id "$window" WM_NORMAL_HINTS)
echo "$hints" | grep -q "minimum size: 250 by 240" || fail "$hints"
echo "$hints" | grep -q "maximum size: 250 by 240" || fail "$hints"
echo "window $window: $size, fixed"

xdotool windowfocus --sync "$window"
xdotool type --delay 5 "foo bar"
xdotool mousemove --window "$window" 20 31 click --repeat 2 1 # marks "foo"
xdotool key End shift+Left shift+Left shift+Left              # marks "bar" by keyboard
xdotool mousemove --window "$window" 120 90 click 3           # right click over the box
sleep 0.3
xdotool key Escape                                            # closes the context menu
xdotool mousemove --window "$window" 45 164 click 1           # Rot
sleep 0.3
xdotool mousemove --window "$window" 120 90 click 1 key ctrl+a ctrl+c
sleep 0.3
text=$(xclip -o -selection clipboard)
[ "$text" = "foo |cFFFF0000bar|r" ] || fail "after a right click and Rot the box holds \"$text\""
echo "right click remembered the marked text: $text"
