#!/usr/bin/python3
"""SMTP server of the transport tests: delivers every message it accepts into
the Maildir of each recipient's local part under --homes (HOMES/user/Maildir),
as a local delivery agent would, and logs one line per delivery to stdout.

--tls CERT KEY offers STARTTLS; --auth USER:PASSWORD requires a login (only
over TLS); --die-at N ends the process abruptly when the N-th message's data
has arrived, before it is delivered or answered (a server that goes away in
the middle of a run). --refuse ADDRESS answers RCPT TO of that address with
550; --size-limit N offers SIZE N and refuses larger letters with 552;
--drop-after-store N delivers the N-th message and then drops the
connection without its 250 (a lost reply); --refuse-data TEXT answers the
data of a message holding TEXT with 554 (each MAIL command's options are
logged); --fail-data TEXT fails inside the
handler for such a message (the server answers 500 and keeps the session's
state, so that a MAIL command on the same connection is refused as nested).
Each EHLO name is logged."""
import argparse
import asyncio
import mailbox
import os
import signal
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Deliver:
    def __init__(self, homes, die_at, refuse, drop_after_store, refuse_data, fail_data):
        self.homes = homes
        self.die_at = die_at
        self.refuse = set(refuse)
        self.drop_after_store = drop_after_store
        self.refuse_data = refuse_data.encode() if refuse_data else None
        self.fail_data = fail_data.encode() if fail_data else None
        self.count = 0
        self.lock = threading.Lock()

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        print("ehlo", hostname, flush=True)
        session.host_name = hostname
        return responses

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        print("mail", address, " ".join(mail_options), flush=True)
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address in self.refuse:
            return "550 5.1.1 <%s>: no such user here" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        with self.lock:
            self.count += 1
            if self.die_at and self.count >= self.die_at:
                sys.stdout.flush()
                os._exit(3)
            if self.fail_data and self.fail_data in envelope.original_content:
                raise RuntimeError("delivery failed")
            if self.refuse_data and self.refuse_data in envelope.original_content:
                return "554 5.7.1 message content rejected"
            for rcpt in envelope.rcpt_tos:
                user = rcpt.split("@")[0]
                if not user or "/" in user or user.startswith("."):
                    return "550 no such user"
                os.makedirs(os.path.join(self.homes, user), exist_ok=True)
                box = mailbox.Maildir(os.path.join(self.homes, user, "Maildir"), create=True)
                box.add(envelope.original_content)
            print("delivered", envelope.mail_from, ",".join(envelope.rcpt_tos), flush=True)
            if self.count == self.drop_after_store:
                print("dropped", self.count, flush=True)
                server.transport.abort()
        return "250 OK delivered"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--homes", required=True)
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--auth")
    parser.add_argument("--die-at", type=int, default=0)
    parser.add_argument("--refuse", action="append", default=[])
    parser.add_argument("--size-limit", type=int, default=0)
    parser.add_argument("--drop-after-store", type=int, default=0)
    parser.add_argument("--refuse-data")
    parser.add_argument("--fail-data")
    args = parser.parse_args()

    context = None
    if args.tls:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.tls[0], args.tls[1])

    kwargs = {}
    if args.auth:
        user, password = args.auth.split(":", 1)

        def authenticate(server, session, envelope, mechanism, data):
            ok = isinstance(data, LoginPassword) and data.login.decode() == user and \
                data.password.decode() == password
            return AuthResult(success=ok)

        kwargs.update(authenticator=authenticate, auth_required=True, auth_require_tls=True)
    else:
        kwargs.update(auth_require_tls=False)

    controller = Controller(Deliver(args.homes, args.die_at, args.refuse, args.drop_after_store, args.refuse_data,
                                    args.fail_data),
                            hostname="127.0.0.1", port=args.port,
                            tls_context=context, require_starttls=False, data_size_limit=args.size_limit,
                            decode_data=False, **kwargs)
    controller.start()
    print("ready", flush=True)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    signal.signal(signal.SIGINT, lambda *a: stop.set())
    stop.wait()
    controller.stop()


if __name__ == "__main__":
    main()
