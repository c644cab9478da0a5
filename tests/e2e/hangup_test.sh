#!/usr/bin/env bash
# A terminal that goes away ends the run within a second, wherever the program waits; so does a
# SIGHUP followed by more of what a dying terminal sends (SIGHUP and SIGCONT again when its shell
# ends) while the program is on its way out.
# Usage: bash hangup_test.sh <quintaro-binary> <source-dir>
set -euo pipefail
source "$(dirname "$0")/lib.sh"
binary=$(realpath "$1")
work=$(e2e_workdir)

program_gone() { ! e2e_still_running "$1" "$2"; }

# The terminal's end at the main menu and in the middle of a line prompt.
while IFS='|' read -r place keys row column text; do
    e2e_start "$binary" "$work"
    e2e_wait_text 14 13 "X => Exit this program"
    [ -z "$keys" ] || e2e_keys $keys
    e2e_wait_text "$row" "$column" "$text"
    pid=$(e2e_pid)
    start=$(e2e_start_time "$pid")
    e2e_tmux kill-server
    e2e_wait_until 1 "the program did not end when its terminal went away $place" program_gone "$pid" "$start"
    e2e_stop
done <<'EOF'
at the main menu||14|13|X => Exit this program
at a line prompt|N a b|9|7|WHAT IS THE NAME OF THIS POOL => ? ab
EOF

# SIGHUP, then SIGHUP and SIGCONT every few microseconds for a second or until the program has
# gone; a few times over, as the exit they meet is short.
command -v python3 >/dev/null || e2e_fail "python3 is not installed"
for round in 1 2 3 4 5; do
    e2e_start "$binary" "$work"
    e2e_wait_text 14 13 "X => Exit this program"
    pid=$(e2e_pid)
    start=$(e2e_start_time "$pid")
    python3 - "$pid" <<'EOF_PELT'
import os, select, signal, sys, time
# Through a pidfd, so that no signal can reach another process that gets the id later.
program = os.pidfd_open(int(sys.argv[1]))
ended = select.poll()
ended.register(program, select.POLLIN)
end = time.monotonic() + 1
try:
    signal.pidfd_send_signal(program, signal.SIGHUP)
    while time.monotonic() < end and not ended.poll(0):
        signal.pidfd_send_signal(program, signal.SIGHUP)
        signal.pidfd_send_signal(program, signal.SIGCONT)
        time.sleep(0.00002)
except ProcessLookupError:
    pass
EOF_PELT
    program_gone "$pid" "$start" || e2e_fail "round $round: the program did not end within a second of SIGHUP"
    e2e_wait_exit 2
    [ "$(e2e_exit_status)" = 129 ] || e2e_fail "round $round: after SIGHUP the status is $(e2e_exit_status)"
    e2e_stop
done
echo PASS
