#!/usr/bin/env bash
# The edges of a run in a real terminal: signals that end a process leave the terminal as it was
# and end the program as that signal ends it; a terminal that cannot draw the screen is refused
# untouched; keys typed while the terminal is too small are dropped with the bell.
# Usage: bash terminal_edges_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
work=$(e2e_workdir)

# The program started from a shell that notes the terminal's modes before and after it.
start_noted() {
    rm -f "$work/stty.before" "$work/stty.after"
    e2e_start_shell "$work"
    e2e_line "ulimit -c 0; stty -g >'$work/stty.before'; $1 '$binary'; echo EXIT:\$?; stty -g >'$work/stty.after'"
}

expect_terminal_as_before() {
    e2e_wait_until 5 "the shell did not note the terminal's modes" test -s "$work/stty.after"
    cmp -s "$work/stty.before" "$work/stty.after" || e2e_fail "$1 left the terminal's modes changed"
    [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
        e2e_fail "$1 left the alternate screen or a hidden cursor behind"
}

# Signals whose default action ends the process: the process ends by that signal (the shell
# shows 128 + its number and names it, SIGPIPE excepted), with the terminal restored first.
while read -r signal number name; do
    start_noted ""
    e2e_wait_text 14 13 "X => Exit this program"
    e2e_find_program
    kill -"$signal" "$(e2e_pid)"
    e2e_wait_exit 2
    e2e_wait_screen "EXIT:$number"
    [ "$name" = - ] || e2e_wait_screen "$name"
    expect_terminal_as_before "SIG$signal"
    e2e_stop
done <<'EOF_SIGNALS'
QUIT 131 Quit
USR1 138 User defined signal 1
ALRM 142 Alarm clock
USR2 140 User defined signal 2
XFSZ 153 File size limit exceeded
PIPE 141 -
EOF_SIGNALS

# A terminal without cursor addressing is refused like an unknown one, and left untouched.
start_noted "TERM=dumb"
e2e_wait_screen "EXIT:1"
e2e_wait_screen "quintaro: cannot drive this terminal (TERM=dumb)"
expect_terminal_as_before "TERM=dumb"
e2e_stop

# One column short: keys typed at the notice ring the bell and answer nothing; the screen that
# comes back is the one that was there.
e2e_start "$binary" "$work"
e2e_wait_text 14 13 "X => Exit this program"
menu=$(e2e_screen)
e2e_resize 79 25
e2e_wait_text 1 1 "QUINTARO needs an 80x25 terminal"
e2e_keys X
e2e_wait_bell
e2e_keys N Enter Escape
e2e_program_ended && e2e_fail "X typed at the notice ended the run"
e2e_resize 80 25
e2e_wait_text 14 13 "X => Exit this program"
[ "$(e2e_screen)" = "$menu" ] || e2e_fail "the menu changed after keys typed at the notice"
e2e_program_ended && e2e_fail "a key typed at the notice ended the run"
# The menu takes keys again.
e2e_keys N
e2e_wait_screen "WHAT IS THE NAME OF THIS POOL"
echo PASS
