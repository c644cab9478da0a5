"""The real quintaro-entry over HTTP from Python's http.client and raw sockets: the whole flow with
its redirect and receipt, every header, the refusals, the strict door (requests a lax reader would
take, pipelined requests), clients that are slow, never finish a chunked body or send huge
headers, none of which may stop other players or grow the server; one server a pool, and a journal
name that is no plain file of the user's."""

import http.client
import os
import socket
import sys
import time
import fcntl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, ORIGIN, answers, picks_form, raw_exchange, wait_for  # noqa: E402

HEADERS = {
    "X-Content-Type-Options": "nosniff",
    "X-Frame-Options": "DENY",
    "Referrer-Policy": "no-referrer",
    "Cache-Control": "no-store",
}


def request(port, method, path, body=None, headers=None, timeout=5):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        return response, response.read().decode("utf-8", "replace")
    finally:
        connection.close()


def check_headers(response, what):
    for name, value in HEADERS.items():
        assert response.getheader(name) == value, "%s: %s is %r" % (what, name, response.getheader(name))
    policy = response.getheader("Content-Security-Policy") or ""
    assert policy.startswith("default-src 'none'; style-src 'sha256-") or (
        response.status in (301, 303) and policy.startswith("default-src 'none'; style-src 'none';")), (what, policy)
    assert "script" not in policy and "unsafe" not in policy, (what, policy)
    assert response.getheader("Content-Type") == "text/html; charset=utf-8", what


def check_raw_headers(block, what):
    for name, value in HEADERS.items():
        assert "\r\n%s: %s\r\n" % (name, value) in block + "\r\n", "%s: no %s in %r" % (what, name, block)
    assert "\r\nContent-Security-Policy: default-src 'none'" in block, (what, block)


def save_when_allowed(port, path, body, headers):
    """A second save within a second waits, as the 429 page asks."""
    deadline = time.monotonic() + 5
    while True:
        response, page = request(port, "POST", path, body, headers)
        if response.status != 429 or time.monotonic() > deadline:
            return response, page
        assert response.getheader("Retry-After") == "1"
        time.sleep(0.1)


def strict_door(port, ann, carol):
    """What a lax reader takes is refused, with the safety headers; pipelined requests are answered."""
    form = picks_form(guess="47").encode()
    post = ("POST %ssave HTTP/1.1\r\nHost: x\r\nOrigin: %s\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            % (ann, ORIGIN)).encode()
    get = b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n"
    for what, data, status in [
            ("two different Content-Lengths", post + b"Content-Length: 3\r\nContent-Length: %d\r\n\r\n" % len(form) + form, 400),
            ("the same Content-Length twice", post + b"Content-Length: %d\r\nContent-Length: %d\r\n\r\n" % (len(form), len(form)) + form, 400),
            ("Content-Length with chunked", post + b"Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400),
            ("HTTP/1.1 without Host", b"GET " + ann.encode() + b" HTTP/1.1\r\n\r\n", 400),
            ("two Hosts", b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\nHost: y\r\n\r\n", 400),
            ("a NUL in the request line", b"GET " + ann.encode() + b"\x00x HTTP/1.1\r\nHost: x\r\n\r\n", 400),
            ("a control byte in the request line", b"GET " + ann.encode() + b"\x01 HTTP/1.1\r\nHost: x\r\n\r\n", 400),
            ("a NUL in a header", b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\nX-A: a\x00b\r\n\r\n", 400),
            ("a folded header", b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\nX-A: a\r\n b\r\n\r\n", 400),
            ("bare line feeds", b"GET " + ann.encode() + b" HTTP/1.1\nHost: x\n\n", 400),
            ("HTTP/2.0 as text", b"GET " + ann.encode() + b" HTTP/2.0\r\nHost: x\r\n\r\n", 505),
            ("huge headers", b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\nX-Big: " + b"b" * 20000 + b"\r\n\r\n", 431),
            ("a good request, then a wrong one", get + b"GET / HTTP/1.1\r\n\r\n", 400)]:
        got = answers(raw_exchange(port, data))
        assert [code for code, _ in got] == [status], (what, got)
        check_raw_headers(got[0][1], what)
    # A body sent once 100 Continue asks for it (as curl sends a large one).
    with socket.create_connection(("127.0.0.1", port), timeout=5) as s:
        s.sendall(post.replace(ann.encode(), carol.encode()) + b"Expect: 100-continue\r\nContent-Length: %d\r\n\r\n"
                  % len(form))
        s.settimeout(0.5)
        assert s.recv(100) == b"HTTP/1.1 100 Continue\r\n\r\n"
        s.settimeout(5)
        s.sendall(form)
        answer = b""
        while b"\r\n\r\n" not in answer.replace(b"HTTP/1.1 100 Continue\r\n\r\n", b""):
            answer += s.recv(4096)
        assert b"HTTP/1.1 303 " in answer, answer[:200]
    # HTTP/1.0 needs no Host; three requests in one go get three answers, the last one closing.
    got = answers(raw_exchange(port, b"GET " + ann.encode() + b" HTTP/1.0\r\n\r\n"))
    assert [code for code, _ in got] == [200], got
    got = answers(raw_exchange(port, get + get + b"HEAD " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\n\r\n"))
    assert [code for code, _ in got] == [200, 200, 200], got
    assert "Connection: close" in got[2][1] and "Connection: close" not in got[0][1], got


def slow_clients_are_answered_in_time(port, folder):
    """One byte every half second never makes a request: after a few seconds it is answered 408."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as slow:
        started = time.monotonic()
        slow.sendall(b"GET " + folder.links["Bob Jones"].encode() + b" HTTP/1.1\r\nHost: x\r\nX-Slow: ")
        answer = b""
        try:
            while not answer and time.monotonic() - started < 10:
                slow.sendall(b"x")
                slow.settimeout(0.5)
                try:
                    answer = slow.recv(4096)
                except socket.timeout:
                    pass
        except (BrokenPipeError, ConnectionResetError):
            pass
        took = time.monotonic() - started
        got = answers(answer)
        assert [code for code, _ in got] == [408], (answer[:200], took)
        check_raw_headers(got[0][1], "408")
        assert 4 < took < 8, took
    # A whole request with the start of another behind it that never ends: the whole one is
    # answered when the time is up, and the connection closes after it.
    started = time.monotonic()
    got = answers(raw_exchange(port, b"GET " + folder.links["Bob Jones"].encode() + b" HTTP/1.1\r\nHost: x\r\n\r\nGET /e/", 10))
    assert [code for code, _ in got] == [200] and "Connection: close" in got[0][1], got
    assert 4 < time.monotonic() - started < 8


def one_server_a_pool(folder, port):
    """A second serve, and apply, are refused with the first server's pid and address."""
    second = folder.run("serve", "CUP", "--listen", "127.0.0.1:0", timeout=20)
    expected = "quintaro-entry serve (pid %d, http://127.0.0.1:%d/) serves this pool" % (folder.server.pid, port)
    assert second.returncode == 1 and expected in second.stderr, second.stderr
    assert "listening" not in second.stdout, second.stdout
    applied = folder.run("apply", "CUP", timeout=20)
    assert applied.returncode == 1 and expected in applied.stderr, applied.stderr


def journal_names_that_are_no_file(binary):
    """A FIFO, a folder or another user's link at the journal's name: refused at once, never blocked on."""
    cases = [("a FIFO", lambda name: os.mkfifo(name), "it is not a plain file"),
             ("a folder", lambda name: os.mkdir(name), "it is a folder")]
    if os.geteuid() == 0:
        def foreign_link(name):
            os.symlink("elsewhere", name)
            os.lchown(name, 65534, 65534)
        cases.append(("another user's link", foreign_link, "another user's link"))
    for what, make, said in cases:
        folder = Folder(binary)
        try:
            make(folder.file("CUP.entries"))
            for command in (["serve", "CUP", "--listen", "127.0.0.1:0"], ["status", "CUP"], ["apply", "CUP"]):
                started = time.monotonic()
                done = folder.run(*command, timeout=20)
                assert done.returncode == 1 and said in done.stderr, (what, command, done.stderr)
                assert time.monotonic() - started < 5, (what, command)
            assert not os.path.exists(folder.file("elsewhere")), what
        finally:
            folder.remove()


def form_headers(**more):
    headers = {"Content-Type": "application/x-www-form-urlencoded", "Origin": ORIGIN}
    headers.update(more)
    return headers


def main():
    binary = sys.argv[1]
    sanitized = sys.argv[2:] == ["--sanitized"]
    folder = Folder(binary)
    try:
        port = folder.serve()
        ann = folder.links["Ann Smith"]

        # The whole flow: the link, the steps, the review, Save, the redirect, the receipt.
        for path, expect in [(ann, "Enter your picks"), (ann + "1", "Step 1 of 4"),
                             (ann + "2?" + picks_form(), "Step 2 of 4"), (ann + "3?" + picks_form(), "Tie-breaker"),
                             (ann + "review?" + picks_form(), "Nothing is saved until you press Save.")]:
            response, page = request(port, "GET", path)
            assert response.status == 200, (path, response.status)
            assert expect in page, (path, expect)
            check_headers(response, path)
        response, _ = request(port, "HEAD", ann)
        assert response.status == 200
        check_headers(response, "HEAD")

        response, _ = request(port, "POST", ann + "save", picks_form(), form_headers())
        assert response.status == 303, response.status
        assert response.getheader("Location") == "saved"
        check_headers(response, "save")
        response, page = request(port, "GET", ann + "saved")
        assert response.status == 200
        assert "Saved " in page and " (UTC+01:00), change 1; " in page and ", change 1; you can change your picks until " in page, page
        check_headers(response, "receipt")
        # A reload of the receipt saves nothing; a second Save is change 2.
        request(port, "GET", ann + "saved")
        response, _ = save_when_allowed(port, ann + "save", picks_form(guess="55"),
                                        {"Content-Type": "application/x-www-form-urlencoded", "Origin": "null",
                                         "Sec-Fetch-Site": "same-origin"})
        assert response.status == 303
        _, page = request(port, "GET", ann + "saved")
        assert ", change 2; " in page
        wait_for(lambda: "applied: Ann Smith (change 2" in folder.server_log(), what="the apply")
        log = folder.server_log()
        assert "saved: Ann Smith (change 1)" in log and ann.split("/")[2] not in log, log

        # The refusals.
        unknown = request(port, "GET", "/nothing")[1]
        for method, path, body, headers, status in [
                ("GET", "/nothing", None, {}, 404),
                ("GET", "/e/0123456789abcdef0123456789abcdef/", None, {}, 404),
                ("GET", ann[:-2] + "/", None, {}, 404),
                ("PUT", ann + "save", picks_form(), form_headers(), 405),
                ("DELETE", ann, None, {}, 405),
                ("OPTIONS", ann, None, {}, 405),
                ("POST", ann + "save", "x" * 5000, form_headers(), 413),
                ("POST", ann + "save", picks_form(), form_headers(**{"Content-Type": "text/plain"}), 415),
                ("POST", ann + "save", picks_form(), form_headers(**{"Content-Type": "multipart/form-data; boundary=b"}), 415),
                ("POST", ann + "save", picks_form() + "&pick_1=TIGERS", form_headers(), 400),
                ("POST", ann + "save", picks_form() + "&x=%zz", form_headers(), 400),
                ("POST", ann + "save", picks_form() + "&x=%FF", form_headers(), 400),
                ("POST", ann + "save", picks_form(), form_headers(**{"Sec-Fetch-Site": "cross-site"}), 403),
                ("POST", ann + "save", picks_form(), form_headers(Origin="https://evil.example"), 403),
                ("POST", ann + "save", picks_form(), form_headers(Origin="null"), 403)]:
            response, page = request(port, method, path, body, headers)
            assert response.status == status, (method, path, headers, response.status)
            check_headers(response, "%s %s" % (method, path))
            if status == 404:
                assert page == unknown
            if status == 405:
                assert response.getheader("Allow"), method

        # A chunked body over the cap is refused once read; nothing past the cap is kept.
        with socket.create_connection(("127.0.0.1", port), timeout=5) as raw:
            raw.sendall(("POST %ssave HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                         "Transfer-Encoding: chunked\r\n\r\n" % ann).encode())
            for _ in range(3):
                raw.sendall(b"800\r\n" + b"a" * 0x800 + b"\r\n")
            raw.sendall(b"0\r\n\r\n")
            answer = raw.recv(200)
            assert answer.startswith(b"HTTP/1.1 413"), answer

        # Storms: 50 slow clients, one that never ends its chunked body, one with huge headers.
        rss_before = folder.rss_kib()
        slow = []
        for k in range(50):
            s = socket.create_connection(("127.0.0.1", port), timeout=5)
            s.sendall(b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\nX-Slow: ")
            slow.append(s)
        endless = socket.create_connection(("127.0.0.1", port), timeout=5)
        endless.sendall(("POST %ssave HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                         "Transfer-Encoding: chunked\r\n\r\n10\r\n0123456789abcdef\r\n" % ann).encode())
        huge = socket.create_connection(("127.0.0.1", port), timeout=5)
        try:
            huge.sendall(b"GET " + ann.encode() + b" HTTP/1.1\r\nHost: x\r\nX-Big: " + b"b" * 64 * 1024 + b"\r\n\r\n")
            answer = huge.recv(4096)
            assert answer.startswith(b"HTTP/1.1 431 "), answer[:100]
            check_raw_headers(answers(answer)[0][1], "431")
        except (ConnectionResetError, BrokenPipeError):
            pass
        for k in range(3):
            for s in slow:
                s.sendall(b"x")
            started = time.monotonic()
            response, page = request(port, "GET", folder.links["Bob Jones"])
            assert response.status == 200 and "Bob Jones" in page
            assert time.monotonic() - started < 1, "a player waited behind the slow clients"
        rss_during = folder.rss_kib()
        # A sanitizer's own bookkeeping is no part of the server's memory.
        assert sanitized or rss_during < 16 * 1024, "resident memory %d KiB" % rss_during
        for s in slow + [endless, huge]:
            s.close()
        print("RSS before the storm %d KiB, during it %d KiB" % (rss_before, rss_during))

        strict_door(port, ann, folder.links["Carol Diaz"])
        slow_clients_are_answered_in_time(port, folder)
        one_server_a_pool(folder, port)

        # A terminal holds the lock: the save waits, status says why, apply takes it once free.
        with open(folder.file(".CUP.lock"), "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            response, _ = save_when_allowed(port, folder.links["Carol Diaz"] + "save", picks_form(guess="61"), form_headers())
            assert response.status == 303
            wait_for(lambda: "entry waits for the pool file: the pool is being changed at another terminal"
                     in folder.server_log(), what="the wait")
            status = folder.run("status", "CUP")
            assert "waiting" in status.stdout and "Carol Diaz" in status.stdout, status.stdout
            assert "being changed at another terminal" in status.stdout, status.stdout
            fcntl.flock(lock, fcntl.LOCK_UN)
        folder.stop()
        done = folder.run("apply", "CUP")
        assert done.returncode == 0, done.stderr
        status = folder.run("status", "CUP", "--csv")
        assert status.stdout.count(",entered,") == 2, status.stdout
        assert "Bob Jones,p2@example.org,not yet" in status.stdout, status.stdout
        exported = folder.run("export", "CUP").stdout.splitlines()
        assert exported[0].startswith("name,guess,pick_1,") and len(exported) == 3, exported
        again = folder.run("apply", "CUP")
        assert again.stdout.startswith("0 entries taken"), again.stdout
    finally:
        folder.remove()
    journal_names_that_are_no_file(binary)
    print("http check passed")


if __name__ == "__main__":
    main()
