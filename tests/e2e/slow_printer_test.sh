#!/usr/bin/env bash
# A real printer that is slow to take its bytes: LPT1 a named pipe whose reader holds it full. While
# it holds, the terminal shows the PRINTING message of each printout (the heading, for the
# standings); once it drains, the printout arrives whole (as it lands in a spool file) and the main
# menu returns. A printer that holds for good: SIGTERM or SIGHUP still ends the run at once, with
# the terminal restored and the pool file as it was.
# Usage: bash slow_printer_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
source_dir=$(realpath "$2")
reader_script="$source_dir/tests/e2e/slow_printer.py"
command -v python3 >/dev/null || e2e_fail "python3 is not installed"

work=$(e2e_workdir)
e2e_example_pool "$work/CUP"
cp "$source_dir/ZELKAP.TXT" "$work/"
cp "$work/CUP" "$work/CUP.before"

# A reader holding the pipe LPT1 full; its printout goes to $work/$1.
start_slow_printer() {
    rm -f "$work/LPT1" "$work/go"
    mkfifo "$work/LPT1"
    timeout 60 python3 "$reader_script" "$work/LPT1" "$work/$1" "$work/go" &
    e2e_watch $!
    e2e_wait_until 10 "the slow printer did not start" test -f "$work/$1.ready"
}

# The program has LPT1 open: it is writing to the printer that holds.
program_holds_lpt1() { ls -l "/proc/$(e2e_pid)/fd" 2>/dev/null | grep -q -- "-> $work/LPT1\$"; }

drain_slow_printer() {
    touch "$work/go"
    e2e_wait_until 10 "the slow printer never finished" test -f "$work/$1.done"
}

# Each printout, typed at the main menu: the keys, then where its message stands.
print_pick_sheet() { e2e_keys P; e2e_wait_text 9 13 "WHAT IS THE NAME OF THIS POOL ["; e2e_line cup; e2e_wait_text 15 20 "ENTER YOUR CHOICE"; e2e_line 1; }
print_summary() { e2e_keys P; e2e_wait_text 9 13 "WHAT IS THE NAME OF THIS POOL ["; e2e_line ""; e2e_wait_text 15 20 "ENTER YOUR CHOICE"; e2e_line 2; }
print_help() { e2e_keys h; e2e_wait_text 21 26 "- push any other key for HELP -"; e2e_keys Space; e2e_wait_text 8 20 "Type 'V'"; e2e_keys p; }
print_standings() { e2e_keys P; e2e_wait_text 9 13 "WHAT IS THE NAME OF THIS POOL ["; e2e_line ""; e2e_wait_text 15 20 "ENTER YOUR CHOICE"; e2e_line 3; e2e_wait_text 10 15 "List scores by name"; e2e_line N; }
# The standings wait for Enter once printed; the other printouts go back to the main menu.
finish_printout() {
    if [ "$1" = print_standings ]; then
        e2e_wait_text 24 15 "END OF SCORING - PUSH ENTER TO CONTINUE"
        e2e_keys Enter
    fi
    e2e_wait_text 14 13 "X => Exit this program"
}
# Each printout: how it is started, and the row, column and text that must show while it prints.
printouts=("print_pick_sheet|9|13|PRINTING PICK SHEET" "print_summary|9|13|PRINTING SUMMARY SHEET"
           "print_help|9|13|PRINTING SOFTWARE INSTRUCTIONS"
           "print_standings|1|8|POINTS AWARDED - TIE BREAKER FOR => CUP")

e2e_start "$binary" "$work"
e2e_wait_text 14 13 "X => Exit this program"
n=0
for printout in "${printouts[@]}"; do
    IFS='|' read -r start row column message <<<"$printout"
    n=$((n + 1))
    start_slow_printer "paper$n"
    "$start"
    e2e_wait_until 10 "the program never opened the printer for $start" program_holds_lpt1
    e2e_wait_text "$row" "$column" "$message" 5
    [ ! -f "$work/paper$n" ] || e2e_fail "the printer took the printout while it held"
    touch "$work/go"
    finish_printout "$start"
    e2e_wait_until 10 "the slow printer never finished" test -f "$work/paper$n.done"
done
e2e_keys x
e2e_wait_exit
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the program ended with status $(e2e_exit_status)"
e2e_stop

# The same printouts into a spool file: the slow printer got every byte of them.
rm -f "$work/LPT1"
e2e_start "$binary" "$work"
e2e_wait_text 14 13 "X => Exit this program"
for printout in "${printouts[@]}"; do
    "${printout%%|*}"
    finish_printout "${printout%%|*}"
done
e2e_keys x
e2e_wait_exit
e2e_stop
cat "$work/paper1" "$work/paper2" "$work/paper3" "$work/paper4" | cmp - "$work/LPT1" ||
    e2e_fail "the slow printer's paper differs from the spool file's"
cmp "$work/paper1" "$source_dir/tests/fixtures/pick_sheet_example.prn" ||
    e2e_fail "the slow printer's pick sheet is not the example's"

# A printer that holds for good: each signal ends the run within a second, terminal restored.
for signal in TERM HUP; do
    start_slow_printer "held$signal"
    e2e_start_shell "$work"
    e2e_line "stty -g >'$work/stty.before'; '$binary'; echo EXIT:\$?; stty -g >'$work/stty.after'"
    e2e_wait_text 14 13 "X => Exit this program"
    e2e_find_program
    print_pick_sheet
    e2e_wait_until 10 "the program never opened the printer" program_holds_lpt1
    e2e_wait_text 9 13 "PRINTING PICK SHEET" 5
    kill -"$signal" "$(e2e_pid)"
    e2e_wait_exit 1
    status=$([ "$signal" = TERM ] && echo 143 || echo 129)
    e2e_wait_screen "EXIT:$status"
    e2e_wait_until 5 "the shell did not note the terminal's modes" test -s "$work/stty.after"
    cmp -s "$work/stty.before" "$work/stty.after" || e2e_fail "SIG$signal left the terminal's modes changed"
    [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
        e2e_fail "SIG$signal left the alternate screen or a hidden cursor behind"
    cmp -s "$work/CUP" "$work/CUP.before" || e2e_fail "SIG$signal changed the pool file"
    drain_slow_printer "held$signal"
    rm -f "$work/stty.before" "$work/stty.after"
    e2e_stop
done
echo PASS
