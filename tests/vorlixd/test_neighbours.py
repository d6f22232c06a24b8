"""The tool, finding the box's port held by vorlixd, names it and its address."""

import fcntl
import os
import signal
import subprocess

import pytest

from conftest import Daemon

TOOL = os.environ["VORLIX"]


@pytest.fixture
def runtime(tmp_path, monkeypatch):
    folder = tmp_path / "run"
    folder.mkdir(mode=0o700)
    monkeypatch.setenv("XDG_RUNTIME_DIR", str(folder))
    monkeypatch.delenv("RUNTIME_DIRECTORY", raising=False)
    return folder


@pytest.fixture
def holder(runtime, box):
    daemon = Daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--insecure-no-token"])
    daemon.listen_port = daemon.port()
    daemon.log.wait_for("the socket is dead")
    yield daemon
    daemon.stop()


def tool_off(box):
    return subprocess.run([TOOL, "-p", box.link, "--off"], capture_output=True, text=True, timeout=30)


def test_the_tool_names_the_daemon_and_where_to_send_scpi(holder, box):
    sent_before = box.commands()
    run = tool_off(box)
    assert run.returncode == 1
    assert run.stderr == (
        f"vorlix: error: {box.link} is held by vorlixd (pid {holder.process.pid}); "
        f"send SCPI to it on 127.0.0.1:{holder.listen_port}\n"
    )
    assert box.commands() == sent_before


def test_the_record_goes_with_the_daemon(holder, box, runtime):
    records = list((runtime / "vorlixd").iterdir())
    assert [r.name for r in records] == [f"vorlixd-{holder.process.pid}"]
    assert f"listen 127.0.0.1:{holder.listen_port}\n" in records[0].read_text()
    holder.stop()
    assert list((runtime / "vorlixd").iterdir()) == []
    assert tool_off(box).returncode == 0


def test_a_killed_daemons_record_names_nobody(holder, box):
    holder.process.send_signal(signal.SIGKILL)
    holder.process.wait()
    with open(box.link, "rb") as other:
        fcntl.flock(other, fcntl.LOCK_EX | fcntl.LOCK_NB)
        run = tool_off(box)
    assert run.returncode == 1
    assert "vorlixd" not in run.stderr
    assert "vorlix: hint: another program has the box open" in run.stderr
