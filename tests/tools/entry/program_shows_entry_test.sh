#!/usr/bin/env bash
# A player's picks saved in the browser's way (a form sent to the real server), taken in by
# apply, then shown by the real program in the real terminal at D.
set -euo pipefail
source "$(dirname "$0")/../../e2e/lib.sh"
source "$(dirname "$0")/entry_lib.sh"
program=$1
entry=$2

e2e_kept_workdir
work=$E2E_KEPT_WORKDIR

entry_pool "$work"
entry_invite "$work" "$entry" 'name,email\n"Smith, Anne",anne@example.org\n'
link=$(entry_link "$work" "Smith, Anne")
entry_serve "$work" "$entry"
server=$ENTRY_SERVER
port=$ENTRY_PORT

status=$(python3 - "$port" "$link" <<'PY'
import http.client, sys, urllib.parse
picks = ["LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "SHARKS", "TIGERS", "BEARS", "LIONS"]
body = urllib.parse.urlencode([("pick_%d" % (g + 1), p) for g, p in enumerate(picks)] + [("guess", "45")])
c = http.client.HTTPConnection("127.0.0.1", int(sys.argv[1]), timeout=5)
c.request("POST", sys.argv[2] + "save", body, {"Content-Type": "application/x-www-form-urlencoded"})
print(c.getresponse().status)
PY
)
[ "$status" = 303 ] || e2e_fail "the save was answered with $status"
kill "$server"
wait "$server" || true
(cd "$work" && "$entry" apply CUP >applied) || e2e_fail "apply failed: $(cat "$work/applied")"

e2e_start "$program" "$work"
e2e_wait_text 11 13 "D => Display results"
e2e_keys D
e2e_wait_text 9 7 "FOR WHICH POOL [] => ?"
e2e_line CUP
e2e_wait_text 10 15 "List scores by name (N) OR point value (P)?"
e2e_line N
e2e_wait_text 11 1 "Smith, Anne        LIO BEA HAW SHA TIG LIO EAG SHA TIG BEA LIO"
e2e_wait_text 24 10 "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?"
e2e_keys Enter
e2e_wait_text 11 13 "D => Display results"
