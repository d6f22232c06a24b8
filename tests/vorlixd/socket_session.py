#!/usr/bin/env python3
"""One client session with a running vorlixd over a plain TCP socket:
authenticate, identify the box, close a crosspoint, have a conflicting change
refused. Exits non-zero, naming the step, when an answer is not as expected.

Usage: socket_session.py HOST PORT TOKEN
"""

import socket
import sys


class Session:
    def __init__(self, host, port):
        self.connection = socket.create_connection((host, port), timeout=10)
        self.pending = b""

    def send(self, line):
        self.connection.sendall(line.encode() + b"\n")

    def ask(self, line):
        self.send(line)
        while b"\n" not in self.pending:
            chunk = self.connection.recv(4096)
            if not chunk:
                raise SystemExit(f"the daemon closed the connection after {line!r}")
            self.pending += chunk
        answer, self.pending = self.pending.split(b"\n", 1)
        return answer.decode().rstrip("\r")


def expect(step, answer, check):
    if not check(answer):
        raise SystemExit(f"{step}: unexpected answer {answer!r}")
    print(f"{step}: {answer}")


def main():
    host, port, token = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    session = Session(host, port)
    session.send(f'SYST:PASS "{token}"')
    expect("identity", session.ask("*IDN?"), lambda a: a.startswith("ombrata,vorlix,"))
    expect("close", session.ask("ROUT:CLOS (@1103);*OPC?"), lambda a: a == "1")
    expect("closed", session.ask("ROUT:CLOS? (@1103,1303)"), lambda a: a == "1,0")
    # GND on the pin that holds HV1: refused, and nothing changes.
    session.send("ROUT:CLOS (@1303)")
    expect("refused", session.ask("SYST:ERR?"), lambda a: a.startswith("-221,"))
    expect("unchanged", session.ask("ROUT:CLOS:STAT?"), lambda a: a == "(@1103)")
    expect("no more errors", session.ask("SYST:ERR?"), lambda a: a == '0,"No error"')


if __name__ == "__main__":
    main()
