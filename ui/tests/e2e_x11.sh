#!/bin/sh
# Starts the built program on a real X server and checks its window: the
# caption, and a client area of 250 x 240 that the window manager may not resize.
set -eu
program="$1"

exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" sh -eu -c '
    QT_QPA_PLATFORM=xcb "$1" &
    pid=$!
    trap "kill $pid 2>/dev/null || true" EXIT
    caption="Warcraft III - Glintmark - b2"
    for _ in $(seq 100); do
        if xwininfo -root -tree | grep -q "\"$caption\""; then break; fi
        sleep 0.1
    done
    window=$(xwininfo -root -tree | grep "\"$caption\"" | awk "{print \$1}" | head -n 1)
    if [ -z "$window" ]; then echo "no window with the caption \"$caption\""; exit 1; fi
    size=$(xwininfo -id "$window" | awk "/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w \"x\" h}")
    echo "window $window: $size"
    [ "$size" = "250x240" ] || { echo "client area is $size, not 250x240"; exit 1; }
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    echo "$hints" | grep -q "minimum size: 250 by 240" || { echo "$hints"; exit 1; }
    echo "$hints" | grep -q "maximum size: 250 by 240" || { echo "$hints"; exit 1; }
    echo "ok"
' sh "$program"
