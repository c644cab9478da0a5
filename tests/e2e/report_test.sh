#!/usr/bin/env bash
# The standings (W) and the selections display (D) of a small pool in the real terminal.
set -euo pipefail
binary=$1
source_dir=$2
if [[ ! -f "$source_dir/tests/e2e/lib.sh" ]]; then
    echo "SKIPPED: tests/e2e/lib.sh is not there yet" >&2
    exit 0
fi
source "$source_dir/tests/e2e/lib.sh"

# Left behind when the test fails, for a look; the library's own clean-up runs on exit.
work=$(mktemp -d)

# A pool file of three players, totals 10, 25 and 10: 2778 lines, texts in double quotes.
python3 - "$work/CUP" <<'POOL'
import sys
lines = ["8"] + ['""'] * 16 + ['" 2"'] + ['""'] * 6 + ["11"]
for g in range(1, 17):
    name = "GAME%d" % g if g <= 11 else ""
    winner = {1: "ALPHA", 2: "BRAVO"}.get(g, "")
    points = {1: " 10", 2: " 15"}.get(g, " 1" if g <= 11 else "")
    lines += ['"%s"' % name, '""', '"%s"' % winner, '"%s"' % points]
lines += ['""'] * 256
players = [("ANN", "ALPHA", "CHARLIE", "45"), ("BOB", "ALPHA", "BRAVO", "50"), ("CAROL", "ALPHA", "", "40")]
for p in range(128):
    fields = [""] * 19
    if p < len(players):
        name, pick1, pick2, guess = players[p]
        fields[0], fields[1], fields[16], fields[17] = pick1, pick2, guess, name
    lines += ['"%s"' % f for f in fields]
lines += ['"EPSON"']
assert len(lines) == 2778
open(sys.argv[1], "w", newline="").write("\r\n".join(lines) + "\r\n")
POOL

e2e_start "$binary" "$work"
e2e_wait_text 10 13 "W => To calculate the winner of the pool"

e2e_keys W
e2e_wait_text 9 6 "WINNERS FOR WHICH POOL NAME [] => ?"
e2e_line cup
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line P
e2e_wait_text 1 8 "POINTS AWARDED - TIE BREAKER FOR => CUP"
e2e_wait_text 2 1 " 1 BOB           25 - 50"
e2e_wait_text 3 1 " 2 ANN           10 - 45"
e2e_wait_text 4 1 " 3 CAROL         10 - 40"
e2e_wait_text 24 15 "END OF SCORING - PUSH ENTER TO CONTINUE?"
e2e_keys Enter
e2e_wait_text 11 13 "D => Display results"

e2e_keys D
e2e_wait_text 9 7 "FOR WHICH POOL [CUP] => ?"
e2e_keys Enter
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line N
e2e_wait_text 9 16 "PTS  10  15   1"
e2e_wait_text 11 1 "ANN                ALP CHA"
e2e_wait_text 12 1 "BOB                ALP BRA"
e2e_wait_text 24 10 "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?"
e2e_keys Enter
e2e_wait_text 11 13 "D => Display results"

[[ ! -e "$work/LPT1" ]] || e2e_fail "W and D from the main menu printed something"
e2e_keys X
e2e_wait_exit
rm -rf "$work"
