#!/usr/bin/env bash
# The program waiting at the main menu blocks in the terminal's read: over two seconds of waiting
# it uses under 2% of a core. The two seconds are the measurement, not a wait for the screen.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_start "$1" "$(e2e_workdir)"
e2e_wait_text 14 13 "X => Exit this program"
before=$(e2e_cpu_milliseconds "$(e2e_pid)")
sleep 2
after=$(e2e_cpu_milliseconds "$(e2e_pid)")
used=$((after - before))
[ "$used" -lt 40 ] || e2e_fail "waiting two seconds at the main menu took ${used} ms of processor time"

# A lone Esc is not waited on either: the exit box comes at once and the program ends with 0.
e2e_keys Escape
e2e_wait_text 4 5 "*  QUINTARO" 2
e2e_wait_exit 2
[ "$(e2e_exit_status)" = 0 ] || e2e_fail "the program ended with status $(e2e_exit_status)"
echo PASS
