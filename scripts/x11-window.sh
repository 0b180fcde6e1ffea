# Sourced by the scripts that drive the program on an X server.
#
# read_layout LAYOUT_DUMP: reads the window's layout from layout_dump and
# sets $caption, $client_width and $client_height.
read_layout() {
    layout=$("$1")
    caption=$(echo "$layout" | awk '$1 == "window" { $1 = $2 = $3 = $4 = $5 = $6 = $7 = ""; sub(/^ +/, ""); print }')
    client_width=$(echo "$layout" | awk '$1 == "window" { print $5 }')
    client_height=$(echo "$layout" | awk '$1 == "window" { print $6 }')
}

# center NAME: the middle of a control, in client coordinates.
center() {
    echo "$layout" | awk -v name="$1" '$1 == name { print $3 + int($5 / 2), $4 + int($6 / 2) }'
}

# start_window PROGRAM [ARGUMENTS...]: starts PROGRAM (a Qt program on the
# xcb platform, or wine with the Windows program as its argument), waits for
# its window and sets $window to its id; the program is ended when the calling
# script exits.
start_window() {
    QT_QPA_PLATFORM=xcb "$@" &
    program_pid=$!
    trap 'kill $program_pid 2>/dev/null || true' EXIT
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --name "^$caption\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && return 0
        sleep 0.1
    done
    echo "FAIL: no window with the caption \"$caption\"" >&2
    exit 1
}

# wait_for_windows N: waits until the program shows N windows (its window,
# and a menu or dialog above it).
wait_for_windows() {
    for _ in $(seq 100); do
        [ "$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | wc -l)" -eq "$1" ] && return 0
        sleep 0.05
    done
    echo "FAIL: the program does not show $1 window(s)" >&2
    exit 1
}

# Re-runs the calling script under its own Xvfb unless it runs there already.
run_under_xvfb() {
    if [ -z "${GLINTMARK_UNDER_XVFB:-}" ]; then
        GLINTMARK_UNDER_XVFB=1 exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$@"
    fi
}
