"""The daemon's changes in the audit log, beside the other programs' changes."""

import json
import os
import subprocess
import time

from conftest import TOKEN, Daemon, Simulator

TOOL = os.environ["VORLIX"]


def lines_of(audit_file):
    return [json.loads(line) for line in audit_file.read_text().splitlines()]


def changes_of(audit_file, action):
    return [line for line in lines_of(audit_file) if line["action"] == action]


def own_peer(session):
    """This connection's address as the daemon sees it."""
    assert session.query("SYST:LOCK:REQ?") == "1"
    peer = session.query("SYST:LOCK:OWN?").strip('"')
    session.write("SYST:LOCK:REL")
    return peer


def test_each_changing_message_is_one_change_with_its_client(connect, audit_file):
    session = connect()
    peer = own_peer(session)
    session.query("ROUT:CLOS (@1103,1405);:OUTP ON;*OPC?")
    intent, outcome = changes_of(audit_file, "ROUT:CLOS (@1103,1405);:OUTP ON;*OPC?")
    assert (intent["kind"], outcome["kind"]) == ("intent", "outcome")
    assert intent["id"] == outcome["id"]
    for line in (intent, outcome):
        assert (line["program"], line["client"], line["box"], line["firmware"]) == ("vorlixd", peer, "SIM00001", "1.7")
    assert outcome["sent"] == ["sx! 3 HV1", "sx! 5 NV1", "sx! oe"]
    assert outcome["outcome"] == "ok"
    assert outcome["state"]["pins"][2:5] == ["HV1", "NULL", "NEGV"]
    assert (outcome["state"]["outputs"], outcome["state"]["grid_short"]) == ("on", "unknown")  # no sgs! sent yet


def test_the_daemons_own_safe_offs_are_changes_without_a_client(daemon, box, audit_file):
    start = changes_of(audit_file, "safe-off: start")
    assert [line["kind"] for line in start] == ["intent", "outcome"]
    assert start[1]["client"] is None
    assert start[1]["sent"][:2] == ["sx! od", "sx! reset"]
    assert start[1]["state"] == {"pins": ["NULL"] * 12, "outputs": "off", "grid_short": "unknown"}
    daemon.stop()
    assert [line["kind"] for line in changes_of(audit_file, "safe-off: stop")] == ["intent", "outcome"]


def test_messages_that_send_nothing_write_nothing(connect, audit_file):
    holder, other = connect(), connect()
    assert holder.query("SYST:LOCK:REQ?") == "1"
    before = audit_file.read_text()
    other.write("ROUT:CLOS (@1101)")  # refused: the lock is held
    assert other.query("SYST:ERR?").startswith("-203,")
    holder.query("ROUT:CLOS:STAT?;OUTP?")
    holder.write("ROUT:CLOS (@1101)")
    holder.query("*OPC?")
    holder.write("ROUT:CLOS (@1101)")  # already closed: nothing to send
    holder.query("*OPC?")
    added = audit_file.read_text()[len(before):].splitlines()
    assert [json.loads(line)["action"] for line in added] == ["ROUT:CLOS (@1101)"] * 2
    assert TOKEN not in audit_file.read_text()


def test_a_failed_command_ends_its_change_failed(tmp_path, token_file, resources):
    # The identification and the start's 14 commands, then OUTP ON; the next command gets no answer.
    box = Simulator(str(tmp_path / "box"), ["--silent-after", "16"])
    audit_file = tmp_path / "audit.jsonl"
    started = Daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--token-file", str(token_file),
                      "--audit", str(audit_file)])
    try:
        session = resources.open_resource(f"TCPIP::127.0.0.1::{started.port()}::SOCKET")
        session.read_termination = session.write_termination = "\n"
        session.timeout = 10000
        session.write(f'SYST:PASS "{TOKEN}"')
        session.write("OUTP ON")
        session.write("ROUT:CLOS (@1101)")
        assert session.query("SYST:ERR?").startswith("-240,")
        outcome = changes_of(audit_file, "ROUT:CLOS (@1101)")[-1]
        assert outcome["kind"] == "outcome"
        assert outcome["outcome"].startswith('failed: the box failed "sx! od"')
        assert outcome["sent"][0] == "sx! od"
        assert outcome["state"]["outputs"] == "unknown"
        session.close()
    finally:
        started.stop()
        box.kill()


def test_the_daemon_and_the_tool_writing_at_once_keep_one_chain(connect, tmp_path, audit_file):
    other_box = Simulator(str(tmp_path / "other"))
    environment = dict(os.environ, VORLIX_AUDIT=str(audit_file))
    try:
        session = connect()
        tool_runs = [subprocess.Popen([TOOL, "-p", other_box.link, "--off"], env=environment,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)]
        for round in range(10):
            session.query(f"OUTP {'ON' if round % 2 == 0 else 'OFF'};*OPC?")
            if tool_runs[-1].poll() is not None and len(tool_runs) < 5:
                tool_runs.append(subprocess.Popen([TOOL, "-p", other_box.link, "--off"], env=environment,
                                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True))
        for run in tool_runs:
            assert run.wait(timeout=30) == 0, run.stderr.read()
    finally:
        other_box.kill()
    lines = lines_of(audit_file)
    programs = {line["program"] for line in lines}
    assert programs == {"vorlixd", "vorlix"}
    assert sum(1 for line in lines if line["program"] == "vorlixd" and line["action"].startswith("OUTP")) == 20
    check = subprocess.run([TOOL, "--verify-history"], env=environment, capture_output=True, text=True)
    assert check.returncode == 0, check.stdout + check.stderr


def test_a_warm_up_is_one_change_that_ends_when_the_warm_up_does(connect, box, audit_file):
    session, other = connect(), connect()
    session.write('ROUT:TUBE "EL34"')
    session.write("OUTP:WARM 30")
    session.query("*STB?")
    time.sleep(0.3)
    assert other.query("OUTP?") in ("0", "1")  # a query meanwhile changes nothing
    warm_up = changes_of(audit_file, "OUTP:WARM 30")
    assert [line["kind"] for line in warm_up] == ["intent"]
    assert warm_up[0]["tube"] == "EL34"
    session.write("ROUT:OPEN (@1103)")  # stops the warm-up
    assert session.query("SYST:ERR?").startswith("-200,")
    warm_up = changes_of(audit_file, "OUTP:WARM 30")
    assert [line["kind"] for line in warm_up] == ["intent", "outcome"]
    assert "sx! 2 HTR1" in warm_up[1]["sent"]
    assert warm_up[1]["outcome"] == "failed: the warm-up was stopped before its end"
    stop = changes_of(audit_file, "ROUT:OPEN (@1103)")
    assert [line["kind"] for line in stop] == ["intent", "outcome"]
    assert stop[1]["sent"][:2] == ["sx! od", "sx! reset"]
    assert [line["action"] for line in lines_of(audit_file)][-4:] == ["OUTP:WARM 30", "OUTP:WARM 30"] + [
        "ROUT:OPEN (@1103)"] * 2


def test_a_log_that_cannot_be_written_warns_once_and_the_daemon_goes_on(box, token_file, tmp_path, resources):
    started = Daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--token-file", str(token_file),
                      "--audit", str(tmp_path)])  # a directory in the file's place
    try:
        started.log.wait_for("the socket is dead")
        session = resources.open_resource(f"TCPIP::127.0.0.1::{started.port()}::SOCKET")
        session.read_termination = session.write_termination = "\n"
        session.timeout = 5000
        session.write(f'SYST:PASS "{TOKEN}"')
        assert session.query("ROUT:CLOS (@1101);:OUTP ON;*OPC?;:OUTP?") == "1;1"
        assert session.query("OUTP OFF;*OPC?;:SYST:ERR?") == '1;0,"No error"'
        session.close()
    finally:
        started.stop()
    assert started.process.returncode == 0
    warnings = [line for line in started.log.snapshot() if "not recorded in the audit log" in line]
    assert len(warnings) == 1 and warnings[0].startswith("warning: ")
