"""A box simulator on a pseudo-terminal and vorlixd serving it on a free port."""

import os
import re
import subprocess
import threading
import time

import pytest
import pyvisa

SIM = os.environ["VORLIX_SIM"]
DAEMON = os.environ["VORLIXD"]
TOKEN = "s3cret-token"


class Lines:
    """The lines a child writes, collected as they come."""

    def __init__(self, stream):
        self.lines = []
        self._lock = threading.Lock()
        self._thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self._thread.start()

    def _read(self, stream):
        for line in iter(stream.readline, ""):
            with self._lock:
                self.lines.append(line.rstrip("\n"))

    def snapshot(self):
        with self._lock:
            return list(self.lines)

    def wait_for(self, pattern, timeout=10.0, after=0):
        """The first line from index after on that matches."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in self.snapshot()[after:]:
                found = re.search(pattern, line)
                if found:
                    return found
            time.sleep(0.02)
        raise AssertionError(f"no line matching {pattern!r} in {self.snapshot()}")


class Simulator:
    def __init__(self, link, options=()):
        self.link = link
        self.options = list(options)
        self.start()

    def start(self):
        self.process = subprocess.Popen([SIM, "--link", self.link, *self.options], stdout=subprocess.PIPE, text=True)
        self.output = Lines(self.process.stdout)
        self.output.wait_for(r"^link: ")

    def kill(self):
        self.process.kill()
        self.process.wait()

    def commands(self):
        """The switch commands the box received, as sent: "sx! od", "sgs! on"."""
        found = (re.match(r'^after "(s[a-z]*! [^"]*)"', line) for line in self.output.snapshot())
        return [m.group(1) for m in found if m]

    def state(self):
        return self.output.snapshot()[-1]


class Daemon:
    def __init__(self, arguments):
        self.process = subprocess.Popen([DAEMON, *arguments], stderr=subprocess.PIPE, text=True)
        self.log = Lines(self.process.stderr)

    def port(self):
        return int(self.log.wait_for(r"listening on 127\.0\.0\.1:(\d+)").group(1))

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=10)


@pytest.fixture
def token_file(tmp_path):
    path = tmp_path / "token"
    path.write_text(TOKEN + "\n")
    path.chmod(0o640)
    return path


@pytest.fixture
def box(tmp_path):
    simulator = Simulator(str(tmp_path / "box"))
    yield simulator
    simulator.kill()


@pytest.fixture
def audit_file(tmp_path):
    return tmp_path / "audit.jsonl"


@pytest.fixture
def daemon(box, token_file, audit_file):
    started = Daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--token-file", str(token_file),
                      "--audit", str(audit_file)])
    started.port()
    started.log.wait_for("the socket is dead")
    yield started
    started.stop()


@pytest.fixture
def resources():
    manager = pyvisa.ResourceManager("@py")
    yield manager
    manager.close()


@pytest.fixture
def connect(daemon, resources):
    """A PyVISA session to the daemon, by default with the token given."""

    def open_session(token=TOKEN):
        session = resources.open_resource(f"TCPIP::127.0.0.1::{daemon.port()}::SOCKET")
        session.read_termination = "\n"
        session.write_termination = "\n"
        session.timeout = 5000
        if token is not None:
            session.write(f'SYST:PASS "{token}"')
        return session

    return open_session
