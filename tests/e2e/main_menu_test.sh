#!/usr/bin/env bash
# The real program in a terminal: the main menu as drawn, keys that change nothing, a resize, the
# exit box left on the screen for the shell, and a terminal restored after the exit box and after
# SIGTERM.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$1
workdir=$(e2e_workdir)

# Not a terminal: one line on standard error, status 1.
set +e
message=$("$binary" </dev/null 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 1 ] || e2e_fail "without a terminal the status is $status"
[ "$message" = "quintaro: needs a terminal" ] || e2e_fail "without a terminal it said: $message"

# The modes a shell expects once the program has gone: canonical input, echo, signals, CR to NL.
expect_restored_terminal() {
    [ "$(e2e_tmux display -p -t "$E2E_TARGET" '#{alternate_on} #{cursor_flag}')" = "0 1" ] ||
        e2e_fail "the alternate screen or a hidden cursor was left behind"
    e2e_line 'echo "TTY:$(stty -a | tr -s " ;" "\n\n" | grep -x -e icanon -e echo -e isig -e icrnl -e opost | sort | tr "\n" ,)"'
    e2e_wait_screen "TTY:echo,icanon,icrnl,isig,opost,"
}

e2e_start_shell "$workdir"
e2e_run_in_shell "$binary"
e2e_wait_text 14 13 "X => Exit this program"
while IFS='|' read -r row column text; do
    e2e_shows_text "$row" "$column" "$text" || e2e_fail "row $row, column $column lacks '$text'"
done <<'EOF'
2|22|QUINTARO
4|20|Select one of the options listed below!
6|13|N => To enter data for a new pool
7|13|C => To enter the players and their selections
8|13|M => To modify data previously entered
9|13|G => To enter winners for the games
10|13|W => To calculate the winner of the pool
11|13|D => Display results
12|13|P => To print out information
13|13|H => HELP & registration information
17|49|128 PLAYERS MAXIMUM
20|47|written by,
22|62|Version 1.2
EOF
while IFS='|' read -r row column colours; do
    e2e_has_colour "$row" "$column" "$colours" ||
        e2e_fail "row $row, column $column has colours $(e2e_colour_at "$row" "$column"), not $colours"
done <<'EOF'
6|13|15 1
5|10|15 1
15|67|15 1
15|68|15 0
2|22|9 0
20|47|0 1
1|1|15 0
EOF
menu=$(e2e_screen)

# Keys the menu ignores, Ctrl-C and Ctrl-Z among them; then a terminal too small, and back.
e2e_keys q 7 Up F5 C-c C-z Tab
e2e_resize 60 20
e2e_wait_text 1 1 "QUINTARO needs an 80x25 terminal"
e2e_resize 80 25
e2e_wait_text 14 13 "X => Exit this program"
[ "$(e2e_screen)" = "$menu" ] || e2e_fail "the menu changed after ignored keys and a resize"
e2e_wait_colour 6 13 "15 1"

# Esc: the exit box stays on the screen, the shell carries on below it.
e2e_keys Escape
e2e_wait_text 24 1 "EXIT:0"
e2e_shows_text 2 5 "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *" ||
    e2e_fail "the top border of the exit box is gone"
e2e_shows_text 4 5 "*  QUINTARO" || e2e_fail "the title of the exit box is gone"
e2e_shows_text 17 5 "* * * * *" || e2e_fail "the bottom border of the exit box is gone"
e2e_has_colour 2 5 "4 0" || e2e_fail "the exit box is $(e2e_colour_at 2 5), not red on black"
expect_restored_terminal
e2e_stop

# SIGTERM: the program ends and leaves the terminal as the shell needs it.
e2e_start_shell "$workdir"
e2e_run_in_shell "$binary"
e2e_wait_text 14 13 "X => Exit this program"
kill -TERM "$(e2e_pid)"
e2e_wait_exit
e2e_wait_screen "EXIT:143"
expect_restored_terminal
echo PASS
