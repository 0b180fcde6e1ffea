# Sourced by the scripts that drive the program on an X server.
#
# fail MESSAGE: ends the calling script as a failed test.
fail() {
    echo "FAIL: $*"
    exit 1
}

# on_exit COMMAND: runs the shell command COMMAND when the calling script
# exits, before the commands given earlier, so that what was started last
# ends first; each runs whether or not the one before it failed.
exit_commands=""
on_exit() {
    exit_commands="$1
$exit_commands"
    trap 'set +e; eval "$exit_commands"' EXIT
}
#
# read_layout COMMAND [ARGUMENTS...]: reads the window's layout from what
# the command prints (layout_dump, or scripts/wine.sh running the Windows
# build's layout_dump.exe) and sets $caption, $client_width and
# $client_height.
read_layout() {
    layout=$("$@")
    caption=$(layout_captions 1 window)
    client_width=$(echo "$layout" | awk '$1 == "window" { print $5 }')
    client_height=$(echo "$layout" | awk '$1 == "window" { print $6 }')
}

# layout_captions FIELD VALUE: the captions, one a line, of the layout's
# lines that have VALUE in their FIELD-th field (1: the control's name, 2:
# its kind).
layout_captions() {
    echo "$layout" | awk -v field="$1" -v value="$2" '$field == value { $1 = $2 = $3 = $4 = $5 = $6 = $7 = ""; sub(/^ +/, ""); print }'
}

# center NAME: the middle of a control, in client coordinates.
center() {
    echo "$layout" | awk -v name="$1" '$1 == name { print $3 + int($5 / 2), $4 + int($6 / 2) }'
}

# start_window PROGRAM [ARGUMENTS...]: starts PROGRAM (a Qt program on the
# xcb platform, or wine with the Windows program as its argument), waits for
# its window to show and sets $window to its id; the program is ended when
# the calling script exits. (Wine makes the X window with its caption before
# the window has its size, so a window that does not show yet is passed by.)
start_window() {
    QT_QPA_PLATFORM=xcb "$@" &
    program_pid=$!
    on_exit 'kill $program_pid 2>/dev/null || true'
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "^$caption\$" 2>/dev/null | head -n 1) && [ -n "$window" ] &&
            return 0
        sleep 0.1
    done
    echo "FAIL: no window with the caption \"$caption\"" >&2
    exit 1
}

# start_openbox: starts openbox, a window manager, without which Wine's
# windows get no keyboard focus, and waits up to ten seconds until it manages
# the screen (it has put _NET_SUPPORTING_WM_CHECK on the root window); it is
# ended when the calling script exits.
start_openbox() {
    openbox --sm-disable >/dev/null 2>&1 &
    openbox_pid=$!
    on_exit 'kill $openbox_pid 2>/dev/null || true'
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
}

# expect_fixed_client_area: fails unless $window has the layout's client
# area and the window manager may not resize it.
expect_fixed_client_area() {
    size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$size" = "${client_width}x$client_height" ] || fail "client area is $size, not ${client_width}x$client_height"
    hints=$(xprop -id "$window" WM_NORMAL_HINTS)
    echo "$hints" | grep -q "minimum size: $client_width by $client_height" || fail "$hints"
    echo "$hints" | grep -q "maximum size: $client_width by $client_height" || fail "$hints"
    echo "window $window: $size, fixed"
}

# expect_text TEXT WHEN: the box's text, read back through the clipboard
# after Ctrl+A and Ctrl+C; fails unless it becomes TEXT within a few seconds.
expect_text() {
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 50); do
        text=$(xclip -o -selection clipboard 2>/dev/null || true)
        [ "$text" = "$1" ] && return 0
        sleep 0.1
    done
    fail "$2: the box holds \"$text\", not \"$1\""
}

# expect_right_click_remembers TEXT: the last three characters of the box,
# marked by keyboard, are remembered at a right click over the box, whose
# context menu Escape closes, and "Rot" colours them; the box then holds
# TEXT.
expect_right_click_remembers() {
    xdotool key End shift+Left shift+Left shift+Left
    xdotool mousemove --window "$window" $(center Memo1) click 3
    wait_for_windows 2 # the context menu
    xdotool key Escape
    wait_for_windows 1
    xdotool mousemove --window "$window" $(center Button1) click 1 # Rot
    expect_text "$1" "after a right click and Rot"
    echo "a right click remembered the marked text, and the keys went back to the box"
}

# expect_enter_presses_rot TEXT: Tab and Tab from the box reach "Rot", and
# Enter presses it; the box then holds TEXT.
expect_enter_presses_rot() {
    xdotool key Tab Tab Return # from the box to "Farbe aus Palette", to "Rot", Enter
    expect_text "$1" "after Tab, Tab and Enter"
    echo "Enter pressed the focused button"
}

# expect_wrapped_word_marked: in a tooltip pasted with CR LF, a double click on
# a word that stands behind a tag's code marks that word alone, also where
# the box wraps it. The word is longer than two lines of the box, so a click
# at the middle of the second line is on it, whatever the font and wherever
# the box breaks the first line (Qt breaks it behind the "|").
expect_wrapped_word_marked() {
    word=Donaudampfschifffahrtsgesellschaftskapitaenswitwenrentenversicherungsanstalt
    printf '|cffffcc00%s|r|nLevel 1\r\nSummons a |cffffcc00Water Elemental|r.' "$word" | xclip -selection clipboard
    xdotool key ctrl+a ctrl+v
    xdotool mousemove --window "$window" 150 48 click --repeat 2 --delay 80 1
    xdotool mousemove --window "$window" $(center Button5) click 1 # Gelb
    expect_text "|cffffcc00|cFFFFFF00$word|r|r|nLevel 1
Summons a |cffffcc00Water Elemental|r." "after a double click on a word behind a tag's code, and Gelb"
    echo "a double click marked the wrapped word behind the tag's code alone"
}

# expect_decimal_number_marked: a double click on a number with a decimal
# point marks the whole number, and Gelb colours it, not the "25" that holds
# one of its digits.
expect_decimal_number_marked() {
    printf '2.5 damage, 25 gold' | xclip -selection clipboard
    xdotool key ctrl+a ctrl+v
    xdotool mousemove --window "$window" 15 31 click --repeat 2 --delay 80 1 # on the "2"
    xdotool mousemove --window "$window" $(center Button5) click 1 # Gelb
    expect_text "|cFFFFFF002.5|r damage, 25 gold" "after a double click on 2.5, and Gelb"
    echo "a double click marked the decimal number whole"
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
# -noreset: an X server that resets when its last client goes refuses a
# program that connects during the reset, as after a helper's short
# connection (the accessibility bus launcher's).
run_under_xvfb() {
    if [ -z "${GLINTMARK_UNDER_XVFB:-}" ]; then
        GLINTMARK_UNDER_XVFB=1 exec xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -noreset" "$@"
    fi
}
