#!/bin/sh
# Starts the built program on a real X server (Xvfb) with a session bus and
# the accessibility bus of its own, and reads what a screen reader reads of
# it through AT-SPI: the text box is named by its label, "Text:", and each
# button by its caption.
set -eu
. "$(dirname "$0")/../../../scripts/x11-window.sh"
[ $# -eq 2 ] || { echo "usage: $0 PROGRAM LAYOUT_DUMP" >&2; exit 2; }
run_under_xvfb "$0" "$@"
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${GLINTMARK_UNDER_DBUS:-}" ]; then
    GLINTMARK_UNDER_DBUS=1 exec dbus-run-session -- "$0" "$@"
fi

read_layout "$2"
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
bus_pid=$!
on_exit 'kill $bus_pid 2>/dev/null || true'
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 start_window "$1"

tree=$("$(dirname "$0")/atspi_tree.py" glintmark) || fail "the program is not on the accessibility bus"
expect_object() {
    echo "$tree" | grep -Fxq "$1|$2" || fail "no $1 named \"$2\" on the accessibility bus; it has:
$tree"
}
expect_object text "$(layout_captions 1 Label2)"
captions=$(layout_captions 2 button)
IFS='
'
for caption in $captions; do
    expect_object "push button" "$caption"
done
echo "the box is named \"Text:\" and every button by its caption"
