#!/bin/sh
# Starts the built program in weston, a real Wayland compositor, drawn as a
# window on an X server of the test's own (Xvfb), and uses it through real X
# input events, which weston passes on as Wayland input. Twice:
#  - "wayland": a session with no X server for the program, which runs as a
#    native Wayland client, in a frame of Qt's own;
#  - "xwayland": with weston's XWayland beside, where the program chooses
#    to run as an X11 client, in weston's frame.
# Each run types a tooltip, colours a word marked by a double click, reads
# the text back from the Wayland clipboard (wl-paste), clicks the title
# bar's maximise button, and checks that the program still runs with its
# text.
set -eu
. "$(dirname "$0")/../../../scripts/x11-window.sh"
[ $# -eq 2 ] || { echo "usage: $0 PROGRAM LAYOUT_DUMP" >&2; exit 2; }
run_under_xvfb "$0" "$@"

program=$1
read_layout "$2"
runtime=$(mktemp -d)
program_pid="" weston_pid=""
# stop: ends the program and weston, which would otherwise outlive the test
# (and spin, once Xvfb has gone).
stop() {
    kill $program_pid $weston_pid 2>/dev/null || true
    wait $program_pid $weston_pid 2>/dev/null || true
    program_pid="" weston_pid=""
}
on_exit 'stop; rm -rf "$runtime"'
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"
# A plain background, no panel, and no on-screen keyboard, which weston would
# show over the window whenever the text box has the focus.
printf '[shell]\npanel-position=none\nbackground-color=0xff336699\n[input-method]\npath=\n' >"$runtime/weston.ini"

# scene_graph: what weston shows, from its debug stream.
scene_graph() {
    timeout 5 weston-debug scene-graph 2>/dev/null || true
}

# find_client_area: waits for the program's window in weston's scene and sets
# $client_x and $client_y to the top-left corner of its client area, the
# opaque part of the view, less the border that an X11 window has there, and
# $role to the view's role.
find_client_area() {
    for _ in $(seq 100); do
        view=$(scene_graph | grep -A 3 "top-level window '$caption'" || true)
        if echo "$view" | grep -q opaque; then
            set -- $(echo "$view" | sed -n 's/.*opaque: (\([0-9]*\), \([0-9]*\)).*/\1 \2/p')
            role=$(echo "$view" | sed -n 's/.*(role \([^,]*\),.*/\1/p' | head -n 1)
            border=0
            [ "$role" = xdg_toplevel ] || border=1
            client_x=$(($1 + border)) client_y=$(($2 + border))
            return 0
        fi
        sleep 0.1
    done
    fail "no window \"$caption\" in weston"
}

# click_client X Y [REPEAT]: clicks at a point of the client area.
click_client() {
    xdotool mousemove --window "$output" $((client_x + $1)) $((client_y + $2)) click --repeat "${3:-1}" --delay 80 1
}

# expect_pasted TEXT WHEN: the box's text, copied with Ctrl+A and Ctrl+C and
# read from the Wayland clipboard.
expect_pasted() {
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 50); do
        text=$(timeout 5 wl-paste --no-newline 2>/dev/null || true)
        [ "$text" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the clipboard holds \"$text\", not \"$1\""
}

run_in_weston() {
    mode=$1
    export WAYLAND_DISPLAY="glintmark-$mode"
    xwayland=""
    [ "$mode" = xwayland ] && xwayland=--xwayland
    weston --debug --config="$runtime/weston.ini" --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" \
        --width=640 --height=480 --idle-time=0 $xwayland >"$runtime/weston-$mode.log" 2>&1 &
    weston_pid=$!
    for _ in $(seq 100); do
        [ -S "$runtime/$WAYLAND_DISPLAY" ] && break
        sleep 0.1
    done
    output=$(xdotool search --sync --class "^Weston Compositor$" | head -n 1)
    if [ "$mode" = xwayland ]; then
        x_display=""
        for _ in $(seq 100); do
            x_display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston-$mode.log")
            [ -n "$x_display" ] && break
            sleep 0.1
        done
        [ -n "$x_display" ] || fail "weston started no XWayland"
        env -u QT_QPA_PLATFORM DISPLAY="$x_display" "$program" &
        expected_role="(null)"
    else
        env -u QT_QPA_PLATFORM -u DISPLAY "$program" &
        expected_role=xdg_toplevel
    fi
    program_pid=$!
    find_client_area
    [ "$role" = "$expected_role" ] || fail "$mode: the window's role is $role, not $expected_role"
    echo "$mode: the program runs as $([ "$role" = xdg_toplevel ] && echo a Wayland || echo an X11) client"

    # weston's X11 backend takes the pointer's input only once the pointer
    # has entered its window; where the window opened under the pointer (the
    # middle of the screen), no enter came, and every click went nowhere.
    xdotool mousemove 1000 700 # off weston's 640x480 window
    memo=$(center Memo1)
    click_client $memo
    typed='fire|r and |cffffcc00fire|r'
    xdotool type --delay 20 "$typed"
    expect_pasted "$typed" "$mode, after typing"
    click_client 20 31 2 # a double click on the first "fire"
    click_client $(center Button5) # Gelb
    coloured='|cFFFFFF00fire|r|r and |cffffcc00|cFFFFFF00fire|r|r'
    expect_pasted "$coloured" "$mode, after a double click and Gelb"
    echo "$mode: a double click marked the word alone, and Gelb coloured it"

    # The title bar's maximise button, above the client area's right end.
    click_client $((client_width - 40)) -15
    sleep 1
    kill -0 "$program_pid" 2>/dev/null || fail "$mode: the program ended when its maximise button was clicked"
    click_client $memo
    expect_pasted "$coloured" "$mode, after the maximise button"
    echo "$mode: the maximise button left the program running with its text"

    stop
}

run_in_weston wayland
run_in_weston xwayland
