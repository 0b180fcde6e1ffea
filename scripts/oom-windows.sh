#!/bin/bash
# The Windows program running out of memory under Wine, driven like a user
# would, as a sweep over the memory left and the steps that may run short: a
# colour command, its undo (Ctrl+Z) and its redo (Ctrl+Y), a paste of 1 MB
# behind the text (Ctrl+End, Ctrl+V), a cut of the whole text (Ctrl+A,
# Ctrl+X), and the same paste behind a command on a 5 MB text.
#   scripts/oom-windows.sh BUILD_DIR [MB_LEFT...]
# BUILD_DIR is a Windows build with glintmark.exe, ui/layout_dump.exe,
# ui/win32/tests/window_probe.exe and ui/win32/tests/top_area_hog.exe;
# MB_LEFT defaults to 0 1 2 4 6 10 20 30 40.
# OOM_STEPS chooses the steps (default "command undo redo paste cut
# paste-after-command"), OOM_PROGRAM
# another build of the program (default BUILD_DIR/glintmark.exe).
#
# Each run is a program of its own, on an X server of its own with openbox.
# It pastes a 2 MB text of 20,000 lines (5 MB of 50,000 for the paste after
# a command) through the clipboard, double-clicks "Schaden" on a line near
# the end, where pasting leaves the view, and does with all the memory it
# needs what comes before the step (the command, for an undo or the paste
# after it; the command and its undo, for a redo; the text to paste put on
# the clipboard, or the whole text marked for the cut). Then it takes the free
# address space away from the program, leaving MB_LEFT, with hog.exe of the
# oom-hog tool (built from OOM_HOG_SOURCE, by default
# /work/shared/tools/oom-hog/hog.cpp, into BUILD_DIR/oom), which reserves
# what lies below 4 GB, top_area_hog.exe, which reserves the area at the top
# that Wine maps at the start (some 30 MB that hog.exe leaves), and
# `prlimit --as` a little above the program's size for the rest. It takes
# the step, waits for the program to settle, reads the error box's message
# and the box's marking and top line while the message is up, closes the
# error box and lets the box repaint, all still short of memory, and only
# then gives the memory back and copies the text out with Ctrl+A and
# Ctrl+C. A run ends:
#   done      the step completed: the text is its result;
#   kept      an error box named the step, the text, the marking and the top
#             line are as before, and the step, taken again with memory,
#             completes, so that the history and the clipboard are whole;
#   partly    an error box said that only some tags were put in or taken
#             out, and the text is indeed neither before nor after;
# and any other end is a fault: a crash (Wine's report of it is in the run's
# log, BUILD_DIR/oom/STEP-MB.log), a lost or wrong text, a message that names
# something else, a view that moved, or a history that fails the step again;
# so is a run that could not be set up. Exits 1 where a run ends in a fault.
set -euo pipefail
. "$(dirname "$0")/x11-window.sh"
. "$(dirname "$0")/wine-prefix.sh"
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [MB_LEFT...]" >&2; exit 2; }
run_under_xvfb "$0" "$@"

build=$(realpath "$1")
shift
levels=${*:-0 1 2 4 6 10 20 30 40}
steps=${OOM_STEPS:-command undo redo paste cut paste-after-command}
hog_source=${OOM_HOG_SOURCE:-/work/shared/tools/oom-hog/hog.cpp}
program=${OOM_PROGRAM:-$build/glintmark.exe}
probe_program=$build/ui/win32/tests/window_probe.exe
top_area_hog=$build/ui/win32/tests/top_area_hog.exe
work=$build/oom
mkdir -p "$work"

hog=$work/hog.exe
if [ ! -x "$hog" ] || [ "$hog_source" -nt "$hog" ]; then
    x86_64-w64-mingw32-g++-posix -O1 -static -o "$hog" "$hog_source"
fi

read_layout "$(dirname "$0")/wine.sh" "$build/wine-oom" "$build/ui/layout_dump.exe"
wine_prefix "$build/wine-oom"
# A crash ends the program with Wine's backtrace on its standard error, and
# no crash dialog that waits for a click.
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
wineserver --persistent=60 </dev/null >/dev/null 2>&1 || true
on_exit 'wineserver -k 2>/dev/null || true'
start_openbox

# The texts: lines of 97 characters each, "Schaden" at the 24th; the box has
# them with CR LF, 99 characters a line, and Rot colours "Schaden". plain.txt
# has 20,000 of them, plain5.txt 50,000, pasted.txt 10,000 behind a line
# break; red*.txt are the texts coloured, *-pasted.txt with pasted.txt
# behind them, empty.txt is what a cut of the whole text leaves.
line_stride=99
word_offset=23
make_lines() {
    awk -v count="$1" -v first="$2" 'BEGIN {
        for (n = 0; n < count; n++)
            printf "%sStufe %d: Verursacht 75 Schaden an allen Feinden im Umkreis von 300. Betaeubt das Ziel fuer 2 Sek.",
                (n || first ? "\n" : ""), n % 10
    }'
}
make_lines 20000 0 >"$work/plain.txt"
make_lines 50000 0 >"$work/plain5.txt"
make_lines 10000 1 >"$work/pasted.txt"
: >"$work/empty.txt"
for text in plain plain5; do
    sed 's/Schaden/|cFFFF0000Schaden|r/g' "$work/$text.txt" >"$work/red${text#plain}.txt"
done
cat "$work/plain.txt" "$work/pasted.txt" >"$work/plain-pasted.txt"
cat "$work/red5.txt" "$work/pasted.txt" >"$work/red5-pasted.txt"
# box_length FILE: the length of the text of FILE in the box, with CR LF.
box_length() {
    echo $(($(wc -c <"$1") + $(wc -l <"$1")))
}
hog_list="$(winepath -w "$work/hog.txt" 2>/dev/null)"
top_area_list="$(winepath -w "$work/top-area.txt" 2>/dev/null)"

probe() {
    wine "$probe_program" "$@" 2>/dev/null | tr -d '\r'
}

# field NAME STATE: a line's value in what `probe state` printed.
field() {
    echo "$2" | awk -v name="$1" '$1 == name { $1 = ""; sub(/^ /, ""); print }'
}

# Whether the program runs (a crashed one lingers as a zombie until waited for).
alive() {
    local state
    state=$(awk '/^State:/ { print $2 }' "/proc/$program_pid/status" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ]
}

# settle: waits, for up to two minutes, until the program has ended or has
# used less than a twentieth of a second of processor time in a second (Wine
# takes a little while idle).
settle() {
    local last=-100 now
    for _ in $(seq 120); do
        alive || return 0
        now=$(awk '{ print $14 + $15 }' "/proc/$program_pid/stat" 2>/dev/null) || return 0
        [ $((now - last)) -lt $(($(getconf CLK_TCK) / 20)) ] && return 0
        last=$now
        sleep 1
    done
}

# wait_for_length N: waits until the box holds N characters.
wait_for_length() {
    for _ in $(seq 240); do
        [ "$(field length "$(probe state)")" = "$1" ] && return 0
        alive || return 1
        sleep 0.5
    done
    return 1
}

error_box() {
    xdotool search --all --onlyvisible --pid "$program_pid" --name "^Glintmark\$" 2>/dev/null | head -n 1
}

# mark_word: double-clicks the lines that the box shows until one click
# marks "Schaden"; the place found first is tried first in later runs.
mark_word_at=""
mark_word() {
    local marking start end x y
    for point in $mark_word_at $(for y in 31 44 57 70 83 96; do echo "130,$y 150,$y"; done); do
        x=${point%,*}
        y=${point#*,}
        xdotool mousemove --window "$window" "$x" "$y" click --repeat 2 --delay 80 1
        sleep 0.3
        marking=$(field marking "$(probe state)")
        start=${marking% *}
        end=${marking#* }
        if [ -n "$marking" ] && [ $((end - start)) -eq 7 ] && [ $((start % line_stride)) -eq $word_offset ]; then
            mark_word_at=$point
            return 0
        fi
    done
    return 1
}

take_memory() {
    local pid size
    pid=$(probe pid)
    wine "$hog" reserve "$pid" "$1" "$hog_list" >>"$log" 2>&1
    wine "$top_area_hog" reserve "$pid" "$top_area_list" >>"$log" 2>&1
    size=$(awk '/VmSize/ { print $2 }' "/proc/$program_pid/status")
    prlimit --pid "$program_pid" --as=$((size * 1024 + 2 * 1024 * 1024)):
}

give_memory_back() {
    alive || return 0
    local pid
    prlimit --pid "$program_pid" --as=unlimited:
    pid=$(probe pid)
    wine "$hog" release "$pid" "$hog_list" >>"$log" 2>&1
    wine "$top_area_hog" release "$pid" "$top_area_list" >>"$log" 2>&1
}

take_step() {
    case $1 in
    command) xdotool mousemove --window "$window" $(center Button1) click 1 ;; # Rot
    undo) xdotool key ctrl+z ;;
    redo) xdotool key ctrl+y ;;
    paste | paste-after-command) xdotool key ctrl+v ;;
    cut) xdotool key ctrl+x ;;
    esac
}

# prepare_step STEP: what the user does right before the step, also before
# it is taken again: the text to paste on the clipboard and the caret at the
# end, or the whole text marked.
prepare_step() {
    case $1 in
    paste | paste-after-command)
        xclip -selection clipboard <"$work/pasted.txt"
        xdotool key ctrl+End
        ;;
    cut) xdotool key ctrl+a ;;
    esac
    sleep 0.3
}

# copied_text_is FILE: the box's text, copied with Ctrl+A and Ctrl+C, is that
# of FILE (Wine's X clipboard has LF where the box has CR LF); an empty box,
# whose copy leaves the clipboard as it was, is told by its length.
copied_text_is() {
    if [ ! -s "$1" ]; then
        [ "$(field length "$(probe state)")" = 0 ]
        return
    fi
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 50); do
        xclip -o -selection clipboard 2>/dev/null | cmp -s - "$1" && return 0
        sleep 0.2
    done
    return 1
}

not_set_up() {
    outcome="FAULT: not set up: $1"
}

# run STEP MB_LEFT: one run; sets $outcome, and returns 1 on a fault.
run() {
    local step=$1 left=$2 text=plain before after before_length after_length message expected state place
    log=$work/$step-$left.log
    : >"$log"
    case $step in
    command) before=plain after=red expected=kColorRefused ;;
    undo) before=red after=plain expected=kUndoRefused ;;
    redo) before=plain after=red expected=kRedoRefused ;;
    paste) before=plain after=plain-pasted expected=kPasteRefused ;;
    cut) before=plain after=empty expected=kCutRefused ;;
    paste-after-command) text=plain5 before=red5 after=red5-pasted expected=kPasteRefused ;;
    esac
    before=$work/$before.txt
    after=$work/$after.txt
    before_length=$(box_length "$before")
    after_length=$(box_length "$after")

    start_window wine "$program" 2>>"$log"
    xdotool windowactivate --sync "$window"
    xdotool mousemove --window "$window" $(center Memo1) click 1
    xclip -selection clipboard <"$work/$text.txt"
    xdotool key ctrl+v
    wait_for_length "$(box_length "$work/$text.txt")" || { not_set_up "the paste did not arrive"; return 1; }
    mark_word || { not_set_up "no double click marked \"Schaden\""; return 1; }
    case $step in
    undo | redo | paste-after-command)
        take_step command
        wait_for_length "$(box_length "$work/red${text#plain}.txt")" ||
            { not_set_up "the command did not complete with memory"; return 1; }
        ;;
    esac
    if [ "$step" = redo ]; then
        take_step undo
        wait_for_length "$before_length" || { not_set_up "the undo did not complete with memory"; return 1; }
    fi
    prepare_step "$step"
    state=$(probe state)
    place="$(field marking "$state") top $(field top "$state")"

    take_memory "$left"
    take_step "$step"
    for _ in $(seq 10); do
        sleep 0.3
        [ -n "$(error_box)" ] && break
    done
    settle
    message=""
    local now_place="" repainted=1
    if alive && [ -n "$(error_box)" ]; then
        state=$(probe state)
        message=$(field error "$state")
        now_place="$(field marking "$state") top $(field top "$state")"
        xdotool windowactivate --sync "$(error_box)" key Return 2>/dev/null || true
        settle
        alive || repainted=0
    fi
    if ! alive; then
        if [ "$repainted" = 0 ]; then
            outcome="FAULT: crashed after the error box ($message) closed, in the box's repaint"
        else
            outcome="FAULT: crashed${message:+ with the error box up ($message)}"
        fi
        return 1
    fi
    give_memory_back
    settle

    if [ -z "$message" ]; then
        if copied_text_is "$after"; then
            outcome="done"
            return 0
        fi
        outcome="FAULT: without an error box, the text is neither before nor after"
        copied_text_is "$before" && outcome="FAULT: nothing happened and nothing was said"
        return 1
    fi
    if [ "$message" = kStepPartlyDone ]; then
        if copied_text_is "$before" || copied_text_is "$after"; then
            outcome="FAULT: kStepPartlyDone, but the text is whole"
            return 1
        fi
        outcome="partly: kStepPartlyDone, the text half-way"
        return 0
    fi
    local faults=""
    [ "$message" = "$expected" ] || faults="$faults; the message was $message, not $expected"
    [ "$now_place" = "$place" ] || faults="$faults; the box showed marking $now_place, not $place"
    copied_text_is "$before" ||
        faults="$faults; the text was lost (the box holds $(field length "$(probe state)") characters)"
    if [ -z "$faults" ]; then
        prepare_step "$step"
        take_step "$step"
        wait_for_length "$after_length" && [ -z "$(error_box)" ] ||
            faults="$faults; taken again with memory, the step failed"
    fi
    if [ -n "$faults" ]; then
        outcome="FAULT:${faults#;}"
        return 1
    fi
    outcome="kept: $message; text, marking and top line as before; taken again with memory, done"
}

fault_count=0
for step in $steps; do
    printf '%-20s %8s   %s\n' "$step" "MB left" outcome
    for left in $levels; do
        run "$step" "$left" 2>>"$work/sweep.log" || fault_count=$((fault_count + 1))
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        printf '%-20s %8s   %s\n' "" "$left" "$outcome"
    done
done
echo "$fault_count fault(s)"
[ "$fault_count" -eq 0 ]
