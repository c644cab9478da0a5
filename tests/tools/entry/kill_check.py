"""The server killed outright (SIGKILL, by strace's fault injection) at a sample of points of its
saves, syncs, applies and folds, while three players save: after a restart and an apply every
player's entry is the last save they were told of, or one they sent after it that was never
answered; nobody is in the pool twice. Usage: kill_check.py BINARY. Skipped (77) without strace."""

import csv
import io
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, ORIGIN, answers, picks_form, raw_exchange, wait_for  # noqa: E402

PLAYERS = ["Ann Smith", "Bob Jones", "Carol Diaz"]
# (system call, the how-manieth of it the server is killed at, a journal of before to fold at the
# start): the journal's appends and syncs, the pool file's write, sync and rename, the fold's.
POINTS = [("fdatasync", 1, False), ("fdatasync", 2, False), ("fdatasync", 5, False), ("write", 2, False),
          ("write", 9, False), ("write", 20, False), ("fsync", 1, False), ("fsync", 2, False), ("fsync", 4, False),
          ("rename", 1, False), ("rename", 2, False), ("rename", 3, False), ("fsync", 1, True), ("rename", 1, True),
          ("rename", 2, True)]
OLDER_JOURNAL = ("time,event,name,change,slot,guess,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,"
                 "pick_10,pick_11,reason\r\n2027-01-02T10:00:00Z,saved,Ann Smith,1,,5,LIONS,BEARS,HAWKS,SHARKS,"
                 "TIGERS,LIONS,EAGLES,HAWKS,TIGERS,BEARS,LIONS,\r\n")


def save(port, link, guess):
    body = picks_form(guess=guess).encode()
    data = (b"POST " + link.encode() + b"save HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: " + ORIGIN.encode() +
            b"\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + str(len(body)).encode() +
            b"\r\n\r\n" + body)
    try:
        got = answers(raw_exchange(port, data, 5))
    except OSError:
        return None
    return got[0][0] if got else None


def serve_under(folder, prefix):
    folder.log = open(folder.file("server.log"), "a")
    folder.server = subprocess.Popen(prefix + [folder.binary, "serve", "CUP", "--listen", "127.0.0.1:0"], cwd=folder.path,
                                     stdout=subprocess.PIPE, stderr=folder.log, text=True, start_new_session=True)
    line = folder.server.stdout.readline()
    assert line.startswith("listening on http://127.0.0.1:"), line
    return int(line.rsplit(":", 1)[1].strip().rstrip("/"))


def one_point(binary, syscall, nth, older):
    folder = Folder(binary, names=PLAYERS)
    try:
        if older:
            with open(folder.file("CUP.entries"), "w") as journal:
                journal.write(OLDER_JOURNAL)
        # A few saves journalled before, so that the fold and the applies have something to do.
        port = serve_under(folder, ["strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall,
                                    "-e", "inject=%s:signal=KILL:when=%d" % (syscall, nth)])
        told = {name: None for name in PLAYERS}   # the last guess each was told is saved
        if older:
            told["Ann Smith"] = "5"
        sent_after = {name: [] for name in PLAYERS}
        guess = 10
        deadline = time.monotonic() + 15
        killed = False
        while time.monotonic() < deadline and not killed:
            for name in PLAYERS:
                guess += 1
                status = save(port, folder.links[name], str(guess))
                if status == 303:
                    told[name] = str(guess)
                    sent_after[name] = []
                else:
                    sent_after[name].append(str(guess))
                if folder.server.poll() is not None:
                    killed = True
                    break
            if not killed:
                second = int(time.time())
                wait_for(lambda: time.time() >= second + 1.05 or folder.server.poll() is not None, 3, "a second")
                killed = folder.server.poll() is not None
        # Not reached in the time (a point past what the saves do): killed all the same, with strace.
        try:
            os.killpg(folder.server.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        folder.server.wait(10)
        folder.server.stdout.close()
        folder.log.close()
        folder.server = None

        # Started again it takes in what waits; then apply, status and export agree.
        serve_under(folder, [])
        folder.stop()
        applied = folder.run("apply", "CUP")
        assert applied.returncode == 0, applied.stderr
        exported = {row["name"]: row["guess"] for row in csv.DictReader(io.StringIO(folder.run("export", "CUP").stdout))}
        with open(folder.file("CUP"), "rb") as pool:
            lines = pool.read().decode("cp437").split("\r\n")
        in_pool = [lines[345 + 19 * (p - 1) + 17].strip('"') for p in range(1, 129)]
        for name in PLAYERS:
            allowed = ([told[name]] if told[name] else [None]) + sent_after[name]
            assert exported.get(name) in allowed, (syscall, nth, name, exported.get(name), allowed)
            assert in_pool.count(name) == (1 if exported.get(name) else 0), (syscall, nth, name, in_pool[:5])
            if exported.get(name):
                slot = in_pool.index(name) + 1
                guess_in_pool = lines[345 + 19 * (slot - 1) + 16].strip('"')
                assert guess_in_pool == exported[name], (syscall, nth, name, guess_in_pool, exported[name])
        status = folder.run("status", "CUP", "--csv").stdout
        assert status.count(",entered,") == sum(1 for name in PLAYERS if exported.get(name)), status
        return sum(1 for name in PLAYERS if told[name])
    finally:
        folder.remove()


def main():
    binary = sys.argv[1]
    if not shutil.which("strace") or subprocess.run(["strace", "-qq", "-o", "/dev/null", "true"]).returncode != 0:
        print("no strace that may trace here: skipped")
        sys.exit(77)
    for syscall, nth, older in POINTS:
        receipted = one_point(binary, syscall, nth, older)
        print("killed at %s #%d%s: every receipted save stands (%d players receipted)"
              % (syscall, nth, " (a journal of before folded at the start)" if older else "", receipted))
    print("kill check passed")


if __name__ == "__main__":
    main()
