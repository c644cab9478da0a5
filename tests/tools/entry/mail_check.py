"""The pool's mails through a real MTA: Debian's msmtp as sendmail, delivering to an SMTP sink on
127.0.0.1 (aiosmtpd), both started and ended here, each message parsed back with Python's email
package. Three invitations with names of accents, an apostrophe and a comma; the link of each
answering with that player's page; the deadline's calendar event parsed; a reminder to the one who
has not entered; the standings after a round, a sendmail failing for one message and the retry;
a player's no to the pool's mails; the final standing; and every command run again sending nothing."""

import datetime
import email
import email.policy
import email.utils
import http.client
import os
import re
import socket
import stat
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from entry_kit import Folder, ORIGIN, picks_form, GOOD_PICKS, wait_for  # noqa: E402
from entry_pool import pool_bytes  # noqa: E402

from aiosmtpd.controller import Controller  # noqa: E402
import icalendar  # noqa: E402

MSMTP = "/usr/bin/msmtp"
NAMES = [("Zoë Müller", "zoe@example.org"), ("Smith, Bob", "bob@example.org"), ("Seán O'Brien", "sean@example.org")]
TOP_LINE = "O'MALLEY'S OFFICE POOL"
DEADLINE = "2099-03-19T12:00+01:00"


class Sink:
    """What the SMTP sink was handed: (envelope sender, recipients, parsed message) per message."""

    def __init__(self):
        self.messages = []

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.original_content or envelope.content, policy=email.policy.default)
        self.messages.append((envelope.mail_from, list(envelope.rcpt_tos), message))
        return "250 OK"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def request(port, method, path, body=None):
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
    try:
        headers = {"Content-Type": "application/x-www-form-urlencoded", "Origin": ORIGIN} if body is not None else {}
        connection.request(method, path, body=body, headers=headers)
        response = connection.getresponse()
        return response.status, response.read().decode("utf-8")
    finally:
        connection.close()


def text_of(message):
    part = message.get_body(preferencelist=("plain",))
    assert part.get_content_charset() == "utf-8", part["Content-Type"]
    assert str(part["Content-Transfer-Encoding"]) == "quoted-printable"
    return part.get_content().replace("\r\n", "\n")   # as the SMTP sink took them, CR LF


def link_in(text):
    found = re.search(r"http://pool\.test(/e/[0-9a-f]{32}/)", text)
    assert found, text
    return found.group(1)


def edit_pool(path, winners, answer=""):
    """Enters the games' winners (and the tie-breaker's answer) in the pool file, as G and W would."""
    with open(path, "rb") as pool:
        lines = pool.read().decode("cp437").split("\r\n")
    for game, team in winners.items():
        lines[25 + (game - 1) * 4 + 2] = '"%s"' % team
    lines[19] = '"%s"' % answer
    with open(path, "wb") as pool:
        pool.write("\r\n".join(lines).encode("cp437"))


def set_setting(folder, key, value):
    path = folder.file("CUP.conf")
    with open(path) as conf:
        lines = [line for line in conf.read().splitlines() if not line.startswith(key + " =")]
    with open(path, "w") as conf:
        conf.write("\n".join(lines + ["%s = %s" % (key, value)]) + "\n")


def main():
    binary = sys.argv[1]
    if not os.access(MSMTP, os.X_OK):
        print("msmtp is not installed: skipped")
        return 77
    sink = Sink()
    port = free_port()
    controller = Controller(sink, hostname="127.0.0.1", port=port, ready_timeout=10)
    controller.start()
    folder = Folder.__new__(Folder)
    folder.binary, folder.server = binary, None
    import tempfile
    folder.path = tempfile.mkdtemp(prefix="entry-mail-")
    try:
        check(folder, sink, port)
    finally:
        folder.remove()
        controller.stop()
    print("mail check passed")
    return 0


def received(sink, count, what):
    wait_for(lambda: len(sink.messages) >= count, 20, what)
    time.sleep(0)   # the sink has them all: msmtp returned only once each was taken
    return sink.messages[count - 1]


def check_one_recipient(mail_from, rcpt_tos, message, name, address):
    assert rcpt_tos == [address], rcpt_tos
    assert mail_from == "pool@example.org", mail_from
    for header in ("Cc", "Bcc", "Reply-To"):
        assert message[header] is None, header
    to = email.utils.getaddresses([str(message["To"])])
    assert to == [(name, address)], to
    raw_to = message.get_all("To")
    assert len(raw_to) == 1
    assert str(message["From"]) == "Pool desk <pool@example.org>", message["From"]
    assert email.utils.parsedate_to_datetime(str(message["Date"])).utcoffset() == datetime.timedelta(hours=1)
    assert re.fullmatch(r"<[^<>@\s]+@example\.org>", str(message["Message-ID"])), message["Message-ID"]
    assert message["MIME-Version"] == "1.0"
    assert message["Auto-Submitted"] == "auto-generated"


def check(folder, sink, port):
    with open(folder.file("CUP"), "wb") as out:
        out.write(pool_bytes(top_line=TOP_LINE))
    rc = folder.file("msmtprc")
    with open(rc, "w") as out:
        out.write("account default\nhost 127.0.0.1\nport %d\nfrom pool@example.org\nauth off\ntls off\n"
                  "timeout 10\n" % port)
    os.chmod(rc, 0o600)
    sendmail = folder.file("sendmail")
    with open(sendmail, "w") as out:
        out.write("#!/bin/sh\nexec %s -C %s \"$@\"\n" % (MSMTP, rc))
    # A sendmail that refuses the messages to bob@ while the file "refuse" is there.
    failing = folder.file("sendmail-failing")
    with open(failing, "w") as out:
        out.write("#!/bin/sh\nmessage=$(cat)\n"
                  "if [ -e %s ] && printf '%%s\\n' \"$message\" | grep -q '^To: .*bob@example.org'; then\n"
                  "  echo 'sendmail: no delivery to bob just now' >&2; exit 75\nfi\n"
                  "printf '%%s\\n' \"$message\" | exec %s -C %s \"$@\"\n" % (folder.file("refuse"), MSMTP, rc))
    for script in (sendmail, failing):
        os.chmod(script, 0o755)
    with open(folder.file("CUP.conf"), "w") as conf:
        conf.write("mail-from = Pool desk <pool@example.org>\nsendmail = %s\npayout = 60,40\n" % sendmail)
    with open(folder.file("names.csv"), "w", encoding="utf-8") as out:
        out.write("name,email\n" + "".join('"%s",%s\n' % pair for pair in NAMES))

    # Three invitations, one to each player, their links opening their own pages.
    done = folder.run("invite", "CUP", "names.csv", "--deadline", DEADLINE, "--base-url", "http://pool.test/", "--send")
    assert done.returncode == 0, done.stderr
    assert "3 invitations sent" in done.stderr, done.stderr
    received(sink, 3, "three invitations")
    assert len(sink.messages) == 3
    ids, links = set(), {}
    folder.serve()
    for (mail_from, rcpt_tos, message), (name, address) in zip(sink.messages, NAMES):
        check_one_recipient(mail_from, rcpt_tos, message, name, address)
        ids.add(str(message["Message-ID"]))
        assert str(message["Subject"]) == TOP_LINE + ": your invitation to the pool CUP", message["Subject"]
        assert "=?UTF-8?Q?" in message.as_string() or name.isascii()
        assert message.get_content_type() == "multipart/mixed"
        text = text_of(message)
        assert text.startswith("Hello %s,\n" % name), repr(text[:40])
        assert "Thursday 19 March 2099, 12:00 (UTC+01:00)" in text, text
        links[name] = link_in(text)
        status, page = request(folder.port, "GET", links[name])
        assert status == 200 and "For <strong>%s</strong>" % name.replace("'", "&#39;") in page, (status, name)
        calendars = [part for part in message.iter_attachments() if part.get_content_type() == "text/calendar"]
        assert len(calendars) == 1
        assert calendars[0].get_filename() == "deadline.ics"
        calendar = icalendar.Calendar.from_ical(calendars[0].get_content())
        events = [part for part in calendar.walk() if part.name == "VEVENT"]
        assert len(events) == 1
        start = events[0].decoded("DTSTART")
        assert start == datetime.datetime(2099, 3, 19, 11, 0, tzinfo=datetime.timezone.utc), start
        assert str(events[0]["URL"]).endswith(links[name]), events[0]["URL"]
        alarms = [part for part in events[0].walk() if part.name == "VALARM"]
        assert len(alarms) == 1 and alarms[0].decoded("TRIGGER") == datetime.timedelta(hours=-2)
    assert len(ids) == 3
    invitation = sink.messages[0][2]

    again = folder.run("invite", "CUP", "names.csv", "--send")
    assert again.returncode == 0 and "0 invitations sent" in again.stderr, again.stderr

    # Two enter; the reminder goes to the third only, with a link that works; once.
    for name in ("Zoë Müller", "Smith, Bob"):
        status, _ = request(folder.port, "POST", links[name] + "save", picks_form())
        assert status == 303, status
    wait_for(lambda: "applied: Smith, Bob" in folder.server_log(), 10, "the entries taken into the pool")
    dry = folder.run("remind", "CUP", "--dry-run")
    assert dry.returncode == 0 and "would send the reminder to Seán O'Brien <sean@example.org>" in dry.stdout, dry.stdout
    assert len(sink.messages) == 3
    reminded = folder.run("remind", "CUP")
    assert reminded.returncode == 0, reminded.stderr
    assert "1 reminder sent" in reminded.stdout, reminded.stdout
    mail_from, rcpt_tos, reminder = received(sink, 4, "the reminder")
    check_one_recipient(mail_from, rcpt_tos, reminder, *NAMES[2])
    assert reminder.get_content_type() == "text/plain"
    assert "you have not entered your picks" in text_of(reminder)
    status, page = request(folder.port, "GET", link_in(text_of(reminder)))
    assert status == 200 and "Seán O&#39;Brien" in page
    assert str(reminder["List-Unsubscribe"]) == "<http://pool.test%smail>" % link_in(text_of(reminder))
    assert "0 reminders sent" in folder.run("remind", "CUP").stdout
    assert len(sink.messages) == 4
    folder.stop()

    # After the deadline and a round of results, each player in the pool hears their standing; a
    # sendmail that fails for one leaves the other sent, and the next run sends only the missing one.
    set_setting(folder, "deadline", "2024-03-19T12:00+01:00")
    edit_pool(folder.file("CUP"), {g: GOOD_PICKS[g - 1] for g in range(1, 5)})
    set_setting(folder, "sendmail", failing)
    open(folder.file("refuse"), "w").close()
    failed = folder.run("notify", "CUP")
    assert failed.returncode == 1, failed.stdout + failed.stderr
    assert "the notice to Smith, Bob <bob@example.org> did not go" in failed.stderr, failed.stderr
    assert "sendmail: no delivery to bob just now" in failed.stderr, failed.stderr
    mail_from, rcpt_tos, notice = received(sink, 5, "the first notice")
    check_one_recipient(mail_from, rcpt_tos, notice, *NAMES[0])
    assert len(sink.messages) == 5
    os.remove(folder.file("refuse"))
    retried = folder.run("notify", "CUP")
    assert retried.returncode == 0 and "1 standing sent" in retried.stdout, retried.stdout + retried.stderr
    _, rcpt_tos, bobs = received(sink, 6, "the retried notice")
    assert rcpt_tos == ["bob@example.org"]
    assert "0 standings sent" in folder.run("notify", "CUP").stdout
    assert len(sink.messages) == 6
    text = text_of(notice)
    assert str(notice["Subject"]) == TOP_LINE + ": you are 1st (shared) of 2 in CUP", notice["Subject"]
    assert "the results of GAME #1 (LIONS), GAME #2 (BEARS), GAME #3 (HAWKS) and GAME #4 (SHARKS) are in" in \
        text.replace("\n", " "), text
    assert re.search(r"^  Place +1= of 2 \(shared\)$", text, re.M), text
    assert re.search(r"^  Points +4$", text, re.M), text
    assert re.search(r"^  In line for +\$2\.00 \(50%\)$", text, re.M), text
    folder.serve()
    status, page = request(folder.port, "GET", link_in(text))
    assert status == 200 and "Where you stand" in page and "For <strong>Zoë Müller</strong>" in page

    # Bob says no to the pool's mails on his page; status shows it; the final standing goes to Zoë only.
    status, page = request(folder.port, "GET", links["Smith, Bob"] + "mail")
    assert status == 200 and "Stop the pool&#39;s mails" in page
    status, _ = request(folder.port, "POST", links["Smith, Bob"] + "mail", "mail=off")
    assert status == 303, status
    status, page = request(folder.port, "GET", links["Smith, Bob"] + "mail")
    assert "You get no more mail from this pool" in page
    folder.stop()
    shown = folder.run("status", "CUP")
    assert re.search(r"Smith, Bob <bob@example.org>.*notice sent .*; asked for no mail", shown.stdout), shown.stdout
    edit_pool(folder.file("CUP"), {g: GOOD_PICKS[g - 1] for g in range(1, 12)}, "40")
    final = folder.run("notify", "CUP")
    assert final.returncode == 0 and "1 final standing sent" in final.stdout, final.stdout + final.stderr
    assert "not mailed: Smith, Bob: asked for no mail" in final.stdout
    assert "not mailed: Seán O'Brien: not in the pool" in final.stdout
    _, rcpt_tos, last = received(sink, 7, "the final standing")
    assert rcpt_tos == ["zoe@example.org"]
    assert str(last["Subject"]) == TOP_LINE + ": the final standing of CUP: you won", last["Subject"]
    assert "Shared by Zoë Müller and Smith, Bob, 29 points each." in text_of(last).replace("\n", " "), text_of(last)
    assert "0 final standings sent" in folder.run("notify", "CUP").stdout
    assert len(sink.messages) == 7

    # One of each kind, as the sink took them, for whoever reads the test's output.
    for kind, message in (("invitation", invitation), ("reminder", reminder), ("notice", notice), ("final", last)):
        print("----- %s, as received -----" % kind)
        print(message.as_string()[:3000])


if __name__ == "__main__":
    sys.exit(main())
