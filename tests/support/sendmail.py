#!/usr/bin/python3
"""Sandbox sendmail: delivers one message over SMTP the way the receiver's
platform program does.

    sendmail -f SENDER -t -S HOST[:PORT] [-auUSER] [-apPASS] < message

-t takes the recipients from the To:/Cc: headers of the message on stdin.
When the user or the password is not on the command line, both are read
from descriptor 4 (a line each). Login is AUTH LOGIN. Exit 0 when the server
accepted the message.
"""
import email.parser
import os
import smtplib
import sys


def fail(text):
    sys.stderr.write("sendmail: %s\n" % text)
    sys.exit(1)


def parse(argv):
    opts = {"f": None, "t": False, "S": None, "au": None, "ap": None}
    i = 0
    while i < len(argv):
        a = argv[i]
        if a in ("-f", "-S"):
            if i + 1 >= len(argv):
                fail("option %s needs a value" % a)
            opts[a[1:]] = argv[i + 1]
            i += 2
            continue
        if a == "-t":
            opts["t"] = True
        elif a.startswith("-au"):
            opts["au"] = a[3:] or None
        elif a.startswith("-ap"):
            opts["ap"] = a[3:] or None
        elif a.startswith("-f") or a.startswith("-S"):
            opts[a[1]] = a[2:]
        else:
            fail("unknown option %s" % a)
        i += 1
    return opts


def read_login():
    try:
        with os.fdopen(4, "r", closefd=True) as f:
            user = f.readline().rstrip("\n")
            password = f.readline().rstrip("\n")
    except OSError:
        fail("no username or password")
    if not user or not password:
        fail("no username or password")
    return user, password


def main():
    opts = parse(sys.argv[1:])
    if not opts["t"]:
        fail("-t is required")
    if not opts["S"]:
        fail("-S is required")
    user, password = opts["au"], opts["ap"]
    if user is None or password is None:
        user, password = read_login()
    # Lines go on the wire ended by CRLF, as SMTP wants them.
    message = sys.stdin.buffer.read().replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    headers = email.parser.BytesParser().parsebytes(message, headersonly=True)
    rcpts = []
    for h in ("To", "Cc"):
        for v in headers.get_all(h, []):
            rcpts += [r.strip() for r in v.split(",") if r.strip()]
    if not rcpts:
        fail("no recipients")
    host, _, port = opts["S"].partition(":")
    try:
        with smtplib.SMTP(host, int(port or 25), timeout=10) as smtp:
            smtp.ehlo()
            smtp.user, smtp.password = user, password
            smtp.auth("LOGIN", smtp.auth_login, initial_response_ok=False)
            smtp.sendmail(opts["f"] or user, rcpts, message)
    except (OSError, smtplib.SMTPException) as e:
        fail(str(e))
    return 0


if __name__ == "__main__":
    sys.exit(main())
