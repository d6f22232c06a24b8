"""vorlixd driven through PyVISA's pure-Python backend against the box simulator."""

import os
import socket
import subprocess
import time

import pytest

from conftest import DAEMON, TOKEN, Daemon, Simulator

NO_ERROR = '0,"No error"'


def sent_during(box, session, message):
    """What the box received for the message; *OPC? answers once the earlier ones are done."""
    session.query("*OPC?")
    time.sleep(0.1)  # the earlier commands' log lines too
    before = len(box.commands())
    session.write(message)
    session.query("*OPC?")
    time.sleep(0.1)  # the simulator's log line follows its reply
    return box.commands()[before:]


# Queries and what a freshly started daemon answers to them.
FRESH_ANSWERS = [
    ("*IDN?", "ombrata,vorlix,SIM00001,1.7/"),
    ("SYSTem:VERSion?", "1999.0"),
    ("*TST?", "0"),
    ("*OPC?", "1"),
    ("*ESE?", "0"),
    ("*SRE?", "0"),
    ("*STB?", "0"),
    ("*ESR?", "0"),
    ("STAT:OPER?", "0"),
    ("STATus:QUEStionable?", "0"),
    ("SYST:ERR?", NO_ERROR),
    ("syst:err:next?", NO_ERROR),
    ("SYST:WARN?", '""'),
    ("ROUT:CLOS:STAT?", "(@)"),
    ("ROUT:TUBE?", '""'),
    ("OUTP?", "0"),
    ("OUTPut:STATe?", "0"),
    ("OUTP:GSH?", "0"),
    ("SYST:LOCK:OWN?", '"NONE"'),
]


@pytest.mark.parametrize("query,answer", FRESH_ANSWERS)
def test_a_fresh_daemon_answers_each_query(connect, query, answer):
    assert connect().query(query).startswith(answer)


def test_the_socket_is_made_dead_at_start(daemon, box):
    assert box.commands()[:14] == ["sx! od", "sx! reset"] + [f"sx! {pin} NC" for pin in range(1, 13)]


def test_a_change_is_cold_and_minimal(connect, box):
    session = connect()
    assert sent_during(box, session, "ROUT:CLOS (@1103,1405)") == ["sx! 3 HV1", "sx! 5 NV1"]
    assert sent_during(box, session, "OUTP ON") == ["sx! oe"]
    # The grid moves from NEGV to GND in one message: never floating, outputs off meanwhile.
    assert sent_during(box, session, "ROUT:OPEN (@1405);ROUT:CLOS (@1305)") == [
        "sx! od", "sx! 5 GND", "sx! oe"]
    assert session.query("ROUT:CLOS? (@1103,1305,1405)") == "1,1,0"
    assert session.query("ROUT:CLOS:STAT?") == "(@1103,1305)"
    assert "3=HV1" in box.state() and "5=GND" in box.state() and "output: enabled" in box.state()
    assert sent_during(box, session, "OUTP:GSH ON") == ["sx! od", "sgs! on", "sx! oe"]
    assert session.query("OUTP:GSH?;:OUTP?") == "1;1"
    assert sent_during(box, session, "ROUT:CLOS (@1103)") == []
    assert sent_during(box, session, "ROUT:OPEN:ALL;:OUTP OFF") == [
        "sx! od", "sx! 3 NC", "sx! 5 NC"]
    assert session.query("SYST:ERR?") == NO_ERROR


def test_ranges_long_forms_and_compound_headers(connect, box):
    session = connect()
    session.write("route:close (@1101:1102);OPEN (@1102)")
    assert session.query(":ROUTe:CLOSe:STATe?;:ROUTE:CLOSE? (@1101,1102)") == "(@1101);1,0"
    assert session.query("OUTPut:STATe?") == "0"


def test_rst_makes_the_socket_dead_and_leaves_tube_mode(connect, box):
    session = connect()
    session.write('ROUT:TUBE "EL34"')
    session.write("OUTP:GSH ON")
    sent = sent_during(box, session, "*RST")
    assert sent == ["sx! od", "sx! reset"] + [f"sx! {pin} NC" for pin in range(1, 13)] + ["sgs! off"]
    assert session.query("ROUT:TUBE?") == '""'
    assert session.query("ROUT:CLOS:STAT?") == "(@)"


# Messages refused as a whole: (what comes first, the refused message, the error's start).
REFUSALS = [
    ([], "ROUT:CLOS (@1103,1203)", '-221,"Settings conflict;pin 3 is on HV1: open it first"'),
    (["ROUT:CLOS (@1303)"], "ROUT:CLOS (@1103)", '-221,"Settings conflict;pin 3 is on GND: open it first"'),
    ([], "ROUT:CLOS (@1101);ROUT:CLOS (@1713)", "-222,"),
    ([], "ROUT:CLOS (@2101)", "-222,"),
    ([], "ROUT:CLOS (@1101:1201)", "-222,"),
    ([], "ROUT:CLOS 1101", "-102,"),
    ([], "ROUT:CLOS", "-109,"),
    ([], "OUTP ON,OFF", "-108,"),
    ([], "OUTP MAYBE", "-100,"),
    ([], "ROUT:CLOS (@1101);ROUT:FLY", "-113,"),
    ([], "*IDN", "-113,"),
    ([], "ROUT:CLOS (@1101);:OUTP ON;%", "-102,"),
    ([], "*ESE 300", "-222,"),
    (['ROUT:TUBE "EL34"'], "ROUT:OPEN (@1607);ROUT:CLOS (@1107)",
     '-221,"Settings conflict;pin 7 of the EL34 is a heater: HV1 there would destroy the tube"'),
    (['ROUT:TUBE "EL34"', "ROUT:OPEN (@1607)"], "OUTP ON", "-221,"),
    (['ROUT:TUBE "EL34"', "ROUT:OPEN (@1607)"], "OUTP:WARM 2", "-221,"),
    (['ROUT:TUBE "EL34"', "OUTP ON"], "ROUT:OPEN (@1607)", "-221,"),
    (['ROUT:TUBE "EL34"'], "OUTP:WARM 601", "-222,"),
    ([], "OUTP:WARM 5", "-221,"),
    ([], 'ROUT:TUBE "NOSUCHTUBE"', "-222,"),
]


@pytest.mark.parametrize("before,message,error", REFUSALS)
def test_a_refused_message_sends_nothing(connect, box, before, message, error):
    session = connect()
    for line in before:
        session.write(line)
    assert session.query("SYST:ERR?") == NO_ERROR
    assert sent_during(box, session, message) == []
    assert session.query("SYST:ERR?").startswith(error)
    assert session.query("SYST:ERR?") == NO_ERROR


def test_event_status_bits_follow_the_error_classes(connect):
    session = connect()
    session.write("*ESE 255")
    session.write("ROUT:FLY")  # command error: bit 5
    session.write("ROUT:CLOS (@1713)")  # execution error: bit 4
    assert int(session.query("*STB?")) & 0b0010_0100 == 0b0010_0100
    assert session.query("*ESR?") == str(32 + 16)
    assert session.query("*ESR?") == "0"
    session.write("*OPC")
    assert session.query("*ESR?") == "1"
    session.write("ROUT:FLY")
    session.write("*CLS")
    assert session.query("*ESR?;SYST:ERR?") == "0;" + NO_ERROR


def test_a_full_error_queue_ends_in_an_overflow(connect):
    session = connect()
    for _ in range(20):
        session.write("ROUT:FLY")
    errors = [session.query("SYST:ERR?") for _ in range(17)]
    assert all(e.startswith("-113,") for e in errors[:15])
    assert errors[15] == '-350,"Queue overflow"'
    assert errors[16] == NO_ERROR


def test_the_lock_keeps_other_connections_from_changing(connect, box):
    holder, other = connect(), connect()
    assert holder.query("SYST:LOCK:REQ?") == "1"
    assert holder.query("SYST:LOCK:REQ?") == "1"
    assert other.query("SYST:LOCK:REQ?") == "0"
    owner = holder.query("SYST:LOCK:OWN?")
    assert owner.startswith('"127.0.0.1:') and other.query("SYST:LOCK:OWN?") == owner
    assert sent_during(box, other, "ROUT:CLOS (@1101)") == []
    assert other.query("SYST:ERR?").startswith('-203,"Command protected;the lock is held by 127.0.0.1:')
    other.write("SYST:LOCK:REL")
    assert other.query("SYST:ERR?").startswith("-203,")
    assert other.query("ROUT:CLOS:STAT?") == "(@)"
    assert sent_during(box, holder, "ROUT:CLOS (@1101)") == ["sx! 1 HV1"]
    holder.write("SYST:LOCK:REL")
    assert other.query("SYST:LOCK:REQ?") == "1"


def test_the_lock_holder_dropping_switches_the_outputs_off(connect, box, daemon):
    holder, other = connect(), connect()
    holder.write("ROUT:CLOS (@1101);:OUTP ON")
    assert holder.query("SYST:LOCK:REQ?") == "1"
    before = len(box.commands())
    holder.close()
    daemon.log.wait_for("lock holder 127.0.0.1:[0-9]+ gone: outputs off, lock freed")
    assert box.commands()[before:] == ["sx! od"]
    assert other.query("SYST:LOCK:OWN?") == '"NONE"'
    assert other.query("OUTP?;:ROUT:CLOS:STAT?") == "0;(@1101)"


def test_a_connection_without_a_lock_changes_nothing_when_it_closes(connect, box):
    first, other = connect(), connect()
    first.query("OUTP ON;*OPC?")
    time.sleep(0.1)
    before = len(box.commands())
    first.close()
    time.sleep(0.2)
    assert other.query("OUTP?") == "1"
    assert box.commands()[before:] == []


def raw_connection(daemon):
    conn = socket.create_connection(("127.0.0.1", daemon.port()), timeout=5)
    return conn, conn.makefile("rb")


def test_anything_before_the_token_is_refused_and_closed(daemon, box):
    conn, reader = raw_connection(daemon)
    before = len(box.commands())
    conn.sendall(b"ROUT:CLOS (@1101)\n")
    assert reader.readline() == b'-203,"Command protected; send SYST:PASS first"\n'
    assert reader.readline() == b""
    assert box.commands()[before:] == []


def test_a_wrong_token_closes_and_the_address_waits_before_its_next_try(daemon, connect):
    conn, reader = raw_connection(daemon)
    conn.sendall(b'SYST:PASS "wrong"\n')
    assert reader.readline().startswith(b"-203,")
    assert reader.readline() == b""
    started = time.monotonic()
    assert connect().query("*OPC?") == "1"
    assert time.monotonic() - started >= 0.8
    assert TOKEN not in "\n".join(daemon.log.snapshot())


def test_a_connection_that_gives_no_token_is_closed_after_the_deadline(daemon):
    conn, reader = raw_connection(daemon)
    conn.settimeout(10)
    started = time.monotonic()
    assert reader.readline().startswith(b"-203,")
    assert 4.5 <= time.monotonic() - started < 8


def test_garbage_is_a_syntax_error_and_the_connection_goes_on(connect, box):
    session = connect()
    session.write_raw(b"\x00\xff\xfe garbage \x07(\n")
    assert session.query("SYST:ERR?").startswith("-102,")
    session.write_raw(b'ROUT:TUBE "unterminated\r\n')
    assert session.query("SYST:ERR?").startswith("-102,")
    assert session.query("*IDN?").startswith("ombrata,vorlix,")


def test_an_overlong_line_is_an_overrun_and_closes(daemon, box):
    conn, reader = raw_connection(daemon)
    conn.sendall(f'SYST:PASS "{TOKEN}"\n'.encode())
    conn.sendall(b"ROUT:CLOS (@1101" + b",1101" * 1000 + b")\n")
    assert reader.readline() == b'-363,"Input buffer overrun"\n'
    assert reader.readline() == b""


def test_a_half_line_at_close_is_dropped(daemon, box, connect):
    conn, _ = raw_connection(daemon)
    conn.sendall(f'SYST:PASS "{TOKEN}"\nROUT:CLOS (@1101)'.encode())
    before = len(box.commands())
    conn.close()
    time.sleep(0.2)
    assert box.commands()[before:] == []
    assert connect().query("*IDN?").startswith("ombrata")


def test_the_box_unplugged_and_back_on_the_same_path(connect, box, daemon):
    session = connect()
    session.query("ROUT:CLOS (@1101);:OUTP ON;*OPC?")
    box.kill()
    session.write("ROUT:CLOS (@1102)")
    assert session.query("SYST:ERR?").startswith("-240,")
    session.write("ROUT:CLOS:STAT?")  # no answer: what the box holds is unknown
    assert session.query("SYST:ERR?").startswith("-230,")
    session.write("ROUT:CLOS (@1102)")
    assert session.query("SYST:ERR?").startswith("-241,")
    seen = len(daemon.log.snapshot())
    box.start()
    daemon.log.wait_for("box connected on", timeout=5, after=seen)
    time.sleep(0.5)
    assert box.commands()[:14] == ["sx! od", "sx! reset"] + [f"sx! {pin} NC" for pin in range(1, 13)]
    assert session.query("ROUT:CLOS:STAT?;:OUTP?") == "(@);0"
    session.write("ROUT:CLOS (@1102)")
    assert session.query("SYST:ERR?;:ROUT:CLOS:STAT?") == NO_ERROR + ";(@1102)"


def test_tube_mode_wires_the_type_and_applies_its_rules(connect, box):
    session = connect()
    sent = sent_during(box, session, 'ROUT:TUBE "el34"')
    assert sent[:2] == ["sx! od", "sx! reset"] and sent[-1] == "sgs! off" and "sx! oe" not in sent
    assert session.query("ROUT:TUBE?") == '"EL34"'
    assert session.query("SYST:WARN?") == '""'
    session.write("ROUT:OPEN (@1405);ROUT:CLOS (@1305)")
    assert "pin 5" in session.query("SYST:WARN?").lower()  # a grid on GND runs it without bias
    session.write("ROUT:OPEN (@1305)")  # incomplete while the outputs are off: allowed
    assert session.query("SYST:ERR?") == NO_ERROR
    session.write("ROUT:CLOS (@1305);:OUTP ON")
    assert session.query("SYST:ERR?;:OUTP?") == NO_ERROR + ";1"
    sent = sent_during(box, session, 'ROUT:TUBE ""')
    assert sent[:2] == ["sx! od", "sx! reset"]
    assert session.query("ROUT:TUBE?;:ROUT:CLOS:STAT?") == '"";(@)'


def test_a_warm_up_runs_in_the_background_and_opc_waits_for_it(connect, box):
    """*OPC? of the connection that started it waits; the others' answer at once."""
    session, other = connect(), connect()
    session.write('ROUT:TUBE "EL34"')
    session.timeout = 10000
    started = time.monotonic()
    session.write("OUTP:WARM 1.5")
    assert session.query("STAT:OPER?") == "256"
    # The heaters alone first: the outputs go on once their wiring is sent.
    deadline = time.monotonic() + 1
    while other.query("OUTP?") != "1" and time.monotonic() < deadline:
        time.sleep(0.02)
    assert other.query("STAT:OPER?;:OUTP?;*OPC?") == "256;1;1"
    assert "3=NC" in box.state() and "2=HTR1" in box.state()
    assert session.query("*OPC?;:OUTP?") == "1;1"
    assert time.monotonic() - started >= 1.3
    heater_part = box.commands()
    assert heater_part[-1] == "sx! oe" and heater_part[-14] == "sx! od"
    assert session.query("SYST:ERR?") == NO_ERROR


def test_a_change_during_the_warm_up_stops_it(connect, box):
    session = connect()
    session.write('ROUT:TUBE "EL34"')
    session.write("OUTP:WARM 30")
    session.query("*STB?")
    time.sleep(0.1)
    before = len(box.commands())
    session.write("ROUT:OPEN (@1103)")
    assert session.query("SYST:ERR?").startswith("-200,")
    time.sleep(0.1)
    assert box.commands()[before:][:2] == ["sx! od", "sx! reset"]
    assert session.query("OUTP?;:ROUT:CLOS:STAT?") == "0;(@)"


def run_daemon(arguments):
    return subprocess.run([DAEMON, *arguments], capture_output=True, text=True, timeout=10)


def test_a_token_file_readable_by_others_is_refused(box, token_file):
    token_file.chmod(0o644)
    result = run_daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--token-file", str(token_file)])
    assert result.returncode == 2
    assert "readable by others" in result.stderr
    assert box.commands() == []


@pytest.mark.parametrize("arguments,message", [
    (["--insecure-no-token", "--listen", "0.0.0.0:0"], "not loopback"),
    (["--listen", "127.0.0.1:0"], "--token-file"),
])
def test_a_listener_without_a_token_must_be_loopback(box, arguments, message):
    result = run_daemon(["-p", box.link, *arguments])
    assert result.returncode == 2 and message in result.stderr


def test_insecure_no_token_on_loopback_asks_no_token(box, resources):
    started = Daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--insecure-no-token"])
    try:
        session = resources.open_resource(f"TCPIP::127.0.0.1::{started.port()}::SOCKET")
        session.read_termination = "\n"
        session.timeout = 5000
        assert session.query("*IDN?").startswith("ombrata,vorlix,SIM00001")
    finally:
        started.stop()


def test_sigterm_makes_the_socket_dead(daemon, connect, box):
    connect().query("ROUT:CLOS (@1101);:OUTP ON;*OPC?")
    time.sleep(0.1)
    before = len(box.commands())
    daemon.stop()
    time.sleep(0.1)
    assert daemon.process.returncode == 0
    assert box.commands()[before:][:2] == ["sx! od", "sx! reset"]


# Settings and what they read back as: (messages, query, answer).
SETTINGS = [
    (["*SRE 32"], "*SRE?", "32"),
    (["*ESE 4", "*ESE 36"], "*ESE?", "36"),
    (["*SRE 32", "*ESE 32", "ROUT:FLY"], "*STB?", str(4 + 32 + 64)),
    (["STAT:PRES"], "STAT:OPER?;QUES?", "0;0"),
    (["*WAI"], "*OPC?", "1"),
    (["SYST:LOCK:REQ?", "SYST:LOCK:REL"], "SYST:LOCK:OWN?", '"NONE"'),
]


@pytest.mark.parametrize("messages,query,answer", SETTINGS)
def test_settings_read_back(connect, messages, query, answer):
    session = connect()
    for message in messages:
        if message.endswith("?"):
            session.query(message)
        else:
            session.write(message)
    assert session.query(query) == answer


def test_wai_holds_the_connection_until_the_warm_up_is_done(connect, box):
    session = connect()
    session.write('ROUT:TUBE "EL34"')
    session.write("OUTP:WARM 1")
    session.write("*WAI")
    started = time.monotonic()
    assert session.query("STAT:OPER?;:OUTP?;:SYST:ERR?") == "256;1;" + NO_ERROR  # latched while it ran
    assert time.monotonic() - started >= 0.7
    assert session.query("STAT:OPER?") == "0"


def open_session(resources, daemon):
    session = resources.open_resource(f"TCPIP::127.0.0.1::{daemon.port()}::SOCKET")
    session.read_termination = "\n"
    session.write_termination = "\n"
    session.timeout = 10000
    session.write(f'SYST:PASS "{TOKEN}"')
    return session


def test_a_box_that_falls_silent_fails_the_command_and_is_made_dead_where_live(tmp_path, token_file, resources):
    # The identification and the start's 14 commands, then OUTP ON; the next command gets no answer.
    box = Simulator(str(tmp_path / "box"), ["--silent-after", "16"])
    daemon = Daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--token-file", str(token_file)])
    try:
        session = open_session(resources, daemon)
        session.write("OUTP ON")
        session.write("ROUT:CLOS (@1101)")
        error = session.query("SYST:ERR?")
        assert error.startswith('-240,"Hardware error;the box failed ""sx! od"": ')
        # The safe-off gets no answer either.
        assert error.endswith('; the outputs may be on"')
        daemon.log.wait_for("box failure: the box failed")
    finally:
        daemon.stop()
        box.kill()


def test_connections_past_the_limit_are_refused(box, token_file, resources):
    daemon = Daemon(["-p", box.link, "--listen", "127.0.0.1:0", "--token-file", str(token_file),
                     "--max-connections", "1"])
    try:
        first = open_session(resources, daemon)
        assert first.query("*OPC?") == "1"
        extra = socket.create_connection(("127.0.0.1", daemon.port()), timeout=5)
        assert extra.recv(100) == b""
        daemon.log.wait_for("refused: 1 connections open")
        assert first.query("*OPC?") == "1"
    finally:
        daemon.stop()
