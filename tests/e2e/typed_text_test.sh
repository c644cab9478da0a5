#!/usr/bin/env bash
# Typed UTF-8 in a real terminal: characters of code page 437 reach the line reader and show as
# typed; one it cannot hold is refused with the bell and leaves nothing behind.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

e2e_start "$1" "$(e2e_workdir)"
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys C
e2e_wait_text 9 7 "FOR WHICH POOL [] => ? "
e2e_bell_rung && e2e_fail "the bell rang before anything was typed"
e2e_tmux send-keys -t "$E2E_TARGET" -l -- "aé€ß░"
e2e_wait_text 9 30 "aéß░ "
e2e_wait_bell
# The editing keys arrive as keys, not as the letters of their escape sequences.
e2e_keys Home Right Right Delete End BSpace
e2e_wait_text 9 30 "aé  "
