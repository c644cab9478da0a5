"""The real quintaro-entry over HTTP from Python's http.client: the whole flow with its redirect
and receipt, every header, the refusals, and clients that are slow, never finish a chunked body
or send huge headers, none of which may stop other players or grow the server."""

import http.client
import os
import socket
import sys
import time
import fcntl

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, ORIGIN, picks_form, wait_for  # noqa: E402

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
        response, _ = request(port, "POST", ann + "save", picks_form(guess="55"),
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
            answer = huge.recv(200)
            assert answer == b"" or answer.split(b" ")[1] in (b"413", b"431", b"400"), answer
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

        # A terminal holds the lock: the save waits, status says why, apply takes it once free.
        with open(folder.file(".CUP.lock"), "a") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            response, _ = request(port, "POST", folder.links["Carol Diaz"] + "save", picks_form(guess="61"), form_headers())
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
        print("http check passed")
    finally:
        folder.remove()


if __name__ == "__main__":
    main()
