#!/bin/sh
# Starts the built program on a real X server (Xvfb) and uses it through real
# X input events:
#  - the window has its caption and a client area of the layout's size that
#    the window manager may not resize;
#  - the window's class is the desktop entry's StartupWMClass;
#  - a right click over the text box remembers the marked text, although on
#    X11 the context menu opens on the press and takes the release;
#  - a middle click where no program offers an X11 selection pastes nothing;
#  - a middle click remembers the marked text before it pastes it;
#  - after a colour command, Ctrl+A and Ctrl+C copy the box's text at once;
#  - Tab reaches "Rot", and Enter presses it;
#  - the colour dialog opens over the middle of the window, and after Escape
#    the keys go to the box again;
#  - in a tooltip pasted with CR LF, a double click on a word that stands
#    behind a tag's code and that the box wraps marks the whole word alone,
#    and one on a decimal number marks the whole number;
#  - dragging the marked text moves it, and one Ctrl+Z takes the move back
#    (Qt's offscreen platform, where the contract runs, has no drag and drop).
set -eu
. "$(dirname "$0")/../../../scripts/x11-window.sh"
[ $# -eq 2 ] || { echo "usage: $0 PROGRAM LAYOUT_DUMP" >&2; exit 2; }
run_under_xvfb "$0" "$@"

read_layout "$2"
start_window "$1"
expect_fixed_client_area
desktop_entry="$(dirname "$0")/../../../data/org.glintmark.Glintmark.desktop"
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
startup_wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ "$wm_class" = "$startup_wm_class" ] || fail "window class \"$wm_class\", desktop entry's StartupWMClass \"$startup_wm_class\""
echo "window class $wm_class, as in the desktop entry"

memo=$(center Memo1)
xdotool windowfocus --sync "$window"
xdotool type --delay 5 "foo bar"
xdotool mousemove --window "$window" $memo click 2 # no program offers an X11 selection yet
expect_text "foo bar" "after a middle click with no X11 selection"
xdotool mousemove --window "$window" 20 31 click --repeat 2 1 # marks "foo"
expect_right_click_remembers "foo |cFFFF0000bar|r" # "bar"

xdotool key Home shift+Right shift+Right shift+Right # marks "foo", the X11 selection
xdotool mousemove --window "$window" $memo click 2   # pastes it at the end
xdotool mousemove --window "$window" $(center Button2) click 1 # Blau
expect_text "|cFF0000FFfoo|r |cFFFF0000bar|r|cFF0000FFfoo|r" "after a middle click and Blau"
echo "a middle click remembered the marked text before pasting it"

expect_enter_presses_rot "|cFF0000FF|cFFFF0000foo|r|r |cFFFF0000bar|r|cFF0000FF|cFFFF0000foo|r|r"

xdotool mousemove --window "$window" $(center Button10) click 1 # Farbe aus Palette
wait_for_windows 2
dialog=$(xdotool search --onlyvisible --pid "$program_pid" | grep -vx "$window" | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$window")"
window_x=$((X + WIDTH / 2)) window_y=$((Y + HEIGHT / 2))
eval "$(xdotool getwindowgeometry --shell "$dialog")"
off_x=$((X + WIDTH / 2 - window_x)) off_y=$((Y + HEIGHT / 2 - window_y))
[ "${off_x#-}" -le 8 ] && [ "${off_y#-}" -le 8 ] ||
    fail "the colour dialog's middle is $off_x,$off_y away from the window's"
xdotool key Escape
wait_for_windows 1
xdotool key End
xdotool type --delay 5 "!"
expect_text "|cFF0000FF|cFFFF0000foo|r|r |cFFFF0000bar|r|cFF0000FF|cFFFF0000foo|r|r!" "after Escape in the colour dialog"
echo "the colour dialog opened over the window, and after Escape the keys went to the box"

expect_wrapped_word_marked
expect_decimal_number_marked

printf 'MMMMMMMMMMMMMMMMMMMM\nx' | xclip -selection clipboard
xdotool key ctrl+a ctrl+v ctrl+Home shift+End # marks the first line
# From the middle of the marked line to behind the "x" on the second.
xdotool mousemove --window "$window" 100 32 mousedown 1 sleep 0.2 mousemove --window "$window" 110 40 sleep 0.2 \
    mousemove --window "$window" 150 45 sleep 0.2 mouseup 1
expect_text "
xMMMMMMMMMMMMMMMMMMMM" "after dragging the marked line behind the x"
xdotool key ctrl+z
expect_text "MMMMMMMMMMMMMMMMMMMM
x" "after dragging and one Ctrl+Z"
echo "dragging moved the marked text, and one Ctrl+Z took the move back"
