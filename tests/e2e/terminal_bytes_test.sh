#!/usr/bin/env bash
# What the terminal is sent: one typed letter costs at most 25 bytes and the first picture at most
# 1383 (counted in a pseudo-terminal); the terminal rests in its own colours between updates, yet
# every blank stays grey on black: around a screen on a larger terminal, behind the too-small
# notice, and the shell's prompt after the exit box comes in the shell's colours.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$1

python3 "$(dirname "$0")/terminal_bytes.py" "$binary" --key-limit 25 --first-limit 1383

e2e_start_shell "$(e2e_workdir)"
e2e_resize 100 30
e2e_run_in_shell "$binary"
e2e_wait_text 14 13 "X => Exit this program"
while IFS='|' read -r row column colours; do
    e2e_has_colour "$row" "$column" "$colours" ||
        e2e_fail "row $row, column $column has colours $(e2e_colour_at "$row" "$column"), not $colours"
done <<'EOF'
1|1|15 0
6|13|15 1
2|22|9 0
1|90|7 0
28|50|7 0
30|100|7 0
EOF

e2e_resize 60 20
e2e_wait_text 1 1 "QUINTARO needs an 80x25 terminal"
e2e_has_colour 1 1 "7 0" || e2e_fail "the notice has colours $(e2e_colour_at 1 1)"
e2e_has_colour 10 30 "7 0" || e2e_fail "the blank below the notice has colours $(e2e_colour_at 10 30)"

e2e_resize 80 25
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys N
e2e_wait_text 9 7 "WHAT IS THE NAME OF THIS POOL => ?"
e2e_tmux send-keys -t "$E2E_TARGET" -l -- "QW"
e2e_wait_text 9 42 "QW"
e2e_has_colour 9 42 "15 1" || e2e_fail "the typed name has colours $(e2e_colour_at 9 42)"
e2e_keys BSpace BSpace Enter
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys Escape
e2e_wait_text 24 1 "EXIT:0"
e2e_has_colour 2 5 "4 0" || e2e_fail "the exit box has colours $(e2e_colour_at 2 5)"
e2e_has_colour 24 1 "default default" || e2e_fail "the shell's line has colours $(e2e_colour_at 24 1)"
echo PASS
