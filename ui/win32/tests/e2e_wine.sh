#!/bin/sh
# Starts the Windows program under Wine on a real X server (Xvfb, with
# openbox, without which Wine's windows get no keyboard focus) and uses it
# through real X input events:
#  - the window has its caption and a client area of the layout's size that
#    cannot be resized;
#  - a double click marks a word alone;
#  - a double click on a colour button is two commands;
#  - a right click over the text box remembers the marked text, once the
#    context menu that the release opens is closed;
#  - after a colour command, Ctrl+A and Ctrl+C copy the box's text at once,
#    Ctrl+Z takes the whole command back, and Ctrl+Y brings it again;
#  - Tab leaves the box for the buttons, and Enter presses "Rot";
#  - the colour dialog opens, and Enter confirms its first colour, black;
#  - in a tooltip pasted with CR LF, a double click on a word that stands
#    behind a tag's code and that the box wraps marks the whole word alone,
#    and one on a decimal number marks the whole number.
# Wine's X clipboard has LF where the box has CR LF.
set -eu
. "$(dirname "$0")/../../../scripts/x11-window.sh"
. "$(dirname "$0")/../../../scripts/wine-prefix.sh"
[ $# -eq 3 ] || { echo "usage: $0 PROGRAM LAYOUT_DUMP.EXE WINEPREFIX" >&2; exit 2; }
run_under_xvfb "$0" "$@"

program=$1
wine_run="$(dirname "$0")/../../../scripts/wine.sh"
read_layout "$wine_run" "$3" "$2"
wine_prefix "$3"
on_exit 'wineserver -k 2>/dev/null || true'
start_openbox
start_window wine "$program"
expect_fixed_client_area

memo=$(center Memo1)
xdotool windowactivate --sync "$window"
xdotool mousemove --window "$window" $memo click 1
xdotool type --delay 20 "foo bar"
expect_text "foo bar" "after typing"

xdotool mousemove --window "$window" 20 31 click --repeat 2 --delay 80 1 # marks "foo"
xdotool mousemove --window "$window" $(center Button6) click 1           # Orange
expect_text "|cFFFF8800foo|r bar" "after a double click and Orange"
echo "a double click marked the word alone"

xdotool key ctrl+z
expect_text "foo bar" "after Ctrl+Z"
xdotool key ctrl+y
expect_text "|cFFFF8800foo|r bar" "after Ctrl+Y"
xdotool key ctrl+z
expect_text "foo bar" "after Ctrl+Z again"
echo "Ctrl+Z took the whole command back, and Ctrl+Y brought it again"

blue="|cFF0000FF|cFF0000FFfoo|r|r"
xdotool mousemove --window "$window" $(center Button2) click --repeat 2 --delay 80 1 # Blau, twice
expect_text "$blue bar" "after a double click on Blau"
echo "a double click on a colour button made two commands"

expect_right_click_remembers "$blue |cFFFF0000bar|r" # "bar"

expect_enter_presses_rot "$blue |cFFFF0000|cFFFF0000bar|r|r"

xdotool mousemove --window "$window" $(center Button10) click 1 # Farbe aus Palette
wait_for_windows 2
xdotool key Return
wait_for_windows 1
expect_text "$blue |cFFFF0000|cFFFF0000|cFF000000bar|r|r|r" "after the colour dialog"
echo "the colour dialog confirmed black"

xdotool mousemove --window "$window" $(center Button10) click 1 # Farbe aus Palette
wait_for_windows 2
xdotool key Escape
wait_for_windows 1
xdotool key End Return
xdotool type --delay 20 "bar"
expect_text "$blue |cFFFF0000|cFFFF0000|cFF000000bar|r|r|r
bar" "after the colour dialog cancelled, Enter and typing"
echo "after a cancelled colour dialog, the keys went to the box, and Enter broke the line"

expect_wrapped_word_marked
expect_decimal_number_marked

