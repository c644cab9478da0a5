#!/usr/bin/env bash
# The organiser changes the pool at the terminal while players save: M renames a team while two
# saves wait for the lock, N makes the pool anew while another waits. Each player's page and
# status then tell the truth (refused, with the reason, never "entered" or "saved" for what the
# pool does not hold), and a new save goes in.
set -euo pipefail
source "$(dirname "$0")/../../e2e/lib.sh"
source "$(dirname "$0")/entry_lib.sh"
program=$1
entry=$2

e2e_kept_workdir
work=$E2E_KEPT_WORKDIR

entry_pool "$work"
entry_invite "$work" "$entry" 'name,email\nAnn,ann@example.org\nBob,bob@example.org\nCarol,carol@example.org\n'
link() { entry_link "$work" "$1"; }
entry_serve "$work" "$entry"
server=$ENTRY_SERVER
port=$ENTRY_PORT

# save NAME GUESS [TEAM-FOR-LIONS]: the status of the answer; page NAME: the link's page (read
# whole before it is searched: grep -q in a pipe would cut the page's writer short).
save() {
    python3 - "$port" "$(link "$1")" "$2" "${3:-LIONS}" <<'PY'
import http.client, sys, urllib.parse
port, link, guess, lions = sys.argv[1:]
picks = [lions if p == "LIONS" else p for p in
         ["LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "SHARKS", "TIGERS", "BEARS", "LIONS"]]
body = urllib.parse.urlencode([("pick_%d" % (g + 1), p) for g, p in enumerate(picks)] + [("guess", guess)])
c = http.client.HTTPConnection("127.0.0.1", int(port), timeout=30)
c.request("POST", link + "save", body, {"Content-Type": "application/x-www-form-urlencoded", "Origin": "http://pool.test"})
print(c.getresponse().status)
PY
}
page() {
    python3 - "$port" "$(link "$1")" <<'PY'
import http.client, sys
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=30)
c.request("GET", sys.argv[2])
print(c.getresponse().read().decode())
PY
}
# Walks M's or N's game editor to its end: each game's name and points kept, the eight teams of
# the first round typed as given ("" keeps one), the tie-breaker kept, no more changes.
walk_the_editor() {
    local teams=("$@") g t
    for g in $(seq 1 11); do
        e2e_wait_text 3 7 "GAME # $g NAME IS"
        e2e_keys Enter
        e2e_wait_text 5 3 "POINT VALUE FOR"
        e2e_keys Enter
        if ((g <= 4)); then
            for t in 1 2; do
                e2e_wait_text $((7 + t)) 10 "TEAM # $t ["
                e2e_line "${teams[2 * (g - 1) + t - 1]}"
            done
        fi
    done
    e2e_wait_text 12 6 "=> ?"
    e2e_keys Enter
    e2e_wait_text 22 10 "Any changes to CUP [y/n]?"
    e2e_line n
    e2e_wait_text 14 13 "X => Exit this program"
}

# A link saves at most once a second: the next save waits for the next second.
milliseconds_past() { [ $(( $(date +%s%N) / 1000000 )) -ge "$1" ]; }
next_second() {
    local now=$(( $(date +%s%N) / 1000000 ))
    e2e_wait_until 3 "the clock did not go on" milliseconds_past $(( (now / 1000 + 1) * 1000 + 50 ))
}
state() { (cd "$work" && "$entry" status CUP --csv) | tr -d '\r' | grep "^$1," | cut -d, -f3; }
applied() { [ "$(grep -c "applied: $1 " "$work/server.log")" -ge "$2" ]; }
refused() { grep -q "refused: $1 " "$work/server.log"; }

for name in Ann Bob Carol; do [ "$(save $name 10)" = 303 ] || e2e_fail "$name's first save was not taken"; done
for name in Ann Bob Carol; do e2e_wait_until 10 "$name never reached the pool" applied $name 1; done

# M renames LIONS while Ann and Bob save again, their saves waiting for the lock.
e2e_start "$program" "$work"
e2e_wait_text 8 13 "M => To modify data previously entered"
e2e_keys M
e2e_wait_text 9 7 "MODIFY WHICH POOL NAME"
e2e_line CUP
e2e_wait_text 3 7 "GAME # 1 NAME IS [GAME1] => ?"
next_second
for name in Ann Bob; do [ "$(save $name 20)" = 303 ] || e2e_fail "$name's save during M was not taken"; done
e2e_wait_until 10 "the saves did not wait for the terminal" grep -q "for the pool file: the pool is being changed at another terminal" "$work/server.log"
walk_the_editor PUMAS "" "" "" "" "" "" ""

# The waiting saves are refused by the pool as it now is: the pages and status say so.
for name in Ann Bob; do e2e_wait_until 15 "$name's save was not tried again" refused $name; done
for name in Ann Bob; do
    [ "$(state $name)" = refused ] || e2e_fail "status says $(state $name) for $name after M"
    shown=$(page $name)
    grep -qF "are not in the pool: game 1 &quot;LIONS&quot;" <<<"$shown" || e2e_fail "$name's page does not say why"
    grep -qF "Enter your picks again" <<<"$shown" || e2e_fail "$name's page does not offer the picks again"
done
[ "$(state Carol)" = entered ] || e2e_fail "status says $(state Carol) for Carol"
# Ann picks again against the pool as it is: in.
next_second
[ "$(save Ann 30 PUMAS)" = 303 ] || e2e_fail "Ann's save with the new team was not taken"
e2e_wait_until 10 "Ann's new save never reached the pool" applied Ann 2
[ "$(state Ann)" = entered ] || e2e_fail "status says $(state Ann) for Ann after her new save"

# D shows Ann's new picks (and the program has the file as the server left it); then N makes the
# pool anew while Carol's save waits: nobody is in it, and status says so.
e2e_keys D
e2e_wait_text 9 7 "FOR WHICH POOL"
e2e_line CUP
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line N
e2e_wait_screen "PUM BEA HAW SHA TIG PUM EAG SHA TIG BEA PUM  30"
e2e_wait_text 24 10 "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?"
e2e_keys Enter
e2e_wait_text 14 13 "X => Exit this program"
e2e_keys N
e2e_wait_text 9 7 "WHAT IS THE NAME OF THIS POOL => ?"
e2e_line CUP
e2e_wait_text 20 25 "DO YOU WISH TO REPLACE IT  [y/n]"
e2e_line y
e2e_wait_text 3 7 "GAME # 1 NAME IS"
next_second
[ "$(save Carol 40 PUMAS)" = 303 ] || e2e_fail "Carol's save during N was not taken"
walk_the_editor pumas tigers bears wolves hawks eagles sharks bulls

# Carol saved after N began: her save goes into the new pool. Ann and Bob are in no pool now.
e2e_wait_until 15 "Carol's save never reached the new pool" applied Carol 2
[ "$(state Carol)" = entered ] || e2e_fail "status says $(state Carol) for Carol after N"
for name in Ann Bob; do
    [ "$(state $name)" = refused ] || e2e_fail "status says $(state $name) for $name after N"
    grep -qF "are not in the pool: " <<<"$(page $name)" || e2e_fail "$name's page does not say the picks are not in the pool"
done
grep -qF "(removed at the terminal, or a new pool)" <<<"$(page Ann)" || e2e_fail "Ann's page does not say the pool may be new"
grep -qF "3 invited: 1 entered, 0 waiting for the pool file, 2 refused, 0 not yet" <<<"$(cd "$work" && "$entry" status CUP)" ||
    e2e_fail "status: $(cd "$work" && "$entry" status CUP)"

e2e_keys X
e2e_wait_exit
kill "$server"
wait "$server" || true
echo "M and N at the terminal while saves arrive: ok"
