#!/usr/bin/python3
"""Loopback FTP server for the push tests.

    ftp_server.py HOMEDIR USER PASSWORD EVENTLOG [refuse]

Listens on 127.0.0.1 on an ephemeral port and prints the port on a line.
USER/PASSWORD may log in and write below HOMEDIR; with "refuse" every login
fails. Each received file ("received <path>") and each refused login
("refused <user>") is appended to EVENTLOG. Stops when its stdin closes or
after 120 s.
"""
import logging
import os
import select
import sys
import time

from pyftpdlib.authorizers import AuthenticationFailed, DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

LIFETIME = 120


class RefuseAll(DummyAuthorizer):
    def validate_authentication(self, username, password, handler):
        raise AuthenticationFailed("login refused")


def main():
    home, user, password, events = sys.argv[1:5]
    refuse = len(sys.argv) > 5 and sys.argv[5] == "refuse"

    def note(text):
        with open(events, "a") as f:
            f.write(text + "\n")

    authorizer = RefuseAll() if refuse else DummyAuthorizer()
    authorizer.add_user(user, password, home, perm="elradfmw")

    class Handler(FTPHandler):
        def on_file_received(self, file):
            note("received " + os.path.relpath(file, home))

        def on_login_failed(self, username, password):
            note("refused " + username)

    Handler.authorizer = authorizer
    Handler.auth_failed_timeout = 0
    Handler.banner = "test server ready"
    config_logging(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), Handler)
    print(server.address[1], flush=True)
    end = time.monotonic() + LIFETIME
    while time.monotonic() < end:
        server.serve_forever(timeout=0.05, blocking=False)
        r, _, _ = select.select([sys.stdin], [], [], 0)
        if r and not os.read(sys.stdin.fileno(), 4096):
            break
    server.close_all()


if __name__ == "__main__":
    main()
