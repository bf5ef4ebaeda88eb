#!/usr/bin/python3
"""Loopback SMTP server for the mail tests.

    smtp_server.py OUTDIR USER PASSWORD

Listens on 127.0.0.1 on an ephemeral port, prints the port on a line and
requires AUTH with USER/PASSWORD. Every accepted message is written to
OUTDIR/<n>.mail as "from: ...", "rcpt: ..." and "login: ..." lines, an empty
line, then the message as received. Stops when its stdin closes or after
120 s.
"""
import asyncio
import logging
import os
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

LIFETIME = 120


class Sink:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else ""
        head = "from: %s\n" % envelope.mail_from
        head += "".join("rcpt: %s\n" % r for r in envelope.rcpt_tos)
        head += "login: %s\n\n" % login
        path = os.path.join(self.outdir, "%d.mail" % self.count)
        with open(path + ".tmp", "wb") as f:
            f.write(head.encode() + envelope.original_content)
        os.rename(path + ".tmp", path)
        return "250 OK"


def main():
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    outdir, user, password = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    sink = Sink(outdir)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(
            lambda: SMTP(sink, authenticator=authenticator, auth_required=True, auth_require_tls=False),
            host="127.0.0.1",
            port=0,
        )
    )
    print(server.sockets[0].getsockname()[1], flush=True)
    done = loop.create_future()
    loop.add_reader(sys.stdin.fileno(), lambda: done.done() or (os.read(sys.stdin.fileno(), 4096) or done.set_result(0)))
    try:
        loop.run_until_complete(asyncio.wait_for(done, LIFETIME))
    except asyncio.TimeoutError:
        pass
    server.close()
    loop.run_until_complete(server.wait_closed())


if __name__ == "__main__":
    main()
