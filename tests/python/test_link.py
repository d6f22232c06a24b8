import os
import sys
import time
import warnings

import pytest

import vorlix

FIELDS = ["connected", "lock", "sn", "fw_major", "fw_minor", "bootloader_state"]


@pytest.mark.parametrize(
    "options, console, sn, fw_major, fw_minor, bootloader_state",
    [
        (["--serial", "SIM42", "--firmware", "2.10.3", "--bootloader", "true"],
         ["!SN: SIM42", "!FW: 2.10.3", "!BL: true", "!end id!"], "SIM42", "2", "10", True),
        (["--firmware", "1.7", "--bootloader", "false"],
         ["!SN: SIM00001", "!FW: 1.7", "!BL: false", "!end id!"], "SIM00001", "1", "7", False),
        (["--bootloader", "none"], ["!SN: SIM00001", "!FW: 1.7", "!end id!"], "SIM00001", "1", "7", None),
    ],
    ids=["bootloader_true", "bootloader_false", "bootloader_not_reported"],
)
def test_identification_fills_the_fields_and_prints_every_line(
        start_box, capsys, options, console, sn, fw_major, fw_minor, bootloader_state):
    box = start_box(*options)
    link = vorlix.vorlix_comm()
    assert link.connect(box.port) is True
    assert (link.connected, link.sn, link.fw_major, link.fw_minor) == (True, sn, fw_major, fw_minor)
    assert link.bootloader_state is bootloader_state
    assert capsys.readouterr().out.splitlines() == console


@pytest.mark.parametrize("field", FIELDS)
def test_a_field_no_operation_assigned_raises_attribute_error(field):
    link = vorlix.vorlix_comm()
    assert link.debug is True
    with pytest.raises(AttributeError, match=field):
        getattr(link, field)
    assert not hasattr(link, field)


def test_a_missing_port_raises_oserror_with_the_system_text(capsys):
    link = vorlix.vorlix_comm()
    with pytest.raises(OSError, match="No such file or directory") as raised:
        link.connect("/dev/vorlix-no-such-port")
    # With the system's error number, so it is the subclass for it.
    assert type(raised.value) is FileNotFoundError
    assert capsys.readouterr().out == "Error connecting to /dev/vorlix-no-such-port\n"
    assert link.connected is False
    # The identification never went out, so the boot-loader state stays unassigned.
    for field in ("bootloader_state", "sn"):
        assert not hasattr(link, field)


def test_a_silent_box_raises_runtime_error_and_leaves_the_state_unreported(start_box, capsys):
    box = start_box("--silent")
    link = vorlix.vorlix_comm()
    with pytest.raises(RuntimeError) as raised:
        link.connect(box.port)
    assert str(raised.value) == "Errorneous vorlix response"
    assert link.connected is False
    assert link.bootloader_state is None
    assert capsys.readouterr().out == "\n"


def test_switch_commands_reach_the_box_and_echo_while_debug(box, capsys):
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    capsys.readouterr()
    assert link.setx("3 HV1") is True
    assert link.setgs("on") is True
    assert capsys.readouterr().out == "rx==> !end sx!\n!end sgs!\n"
    link.debug = False
    assert link.setx("oe") is True
    assert capsys.readouterr().out == ""
    assert box.commands(at_least=4) == ["id!", "sx! 3 HV1", "sgs! on", "sx! oe"]


def test_commands_on_a_link_that_is_not_connected_do_nothing(capsys):
    link = vorlix.vorlix_comm()
    with pytest.warns(RuntimeWarning) as warned:
        assert (link.setx("reset"), link.setgs("on"), link.set_lock()) == (False, False, False)
    assert [str(w.message) for w in warned] == [
        "vorlix_comm.setx() on a link that is not connected: nothing was sent",
        "vorlix_comm.setgs() on a link that is not connected: nothing was sent"]
    # Named where the script called, so that its line shows.
    assert all(w.filename == __file__ for w in warned)
    assert link.lock is False
    assert capsys.readouterr().out == ""


def test_a_link_disconnected_warns_and_sends_nothing(box):
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    link.disc()
    with pytest.warns(RuntimeWarning, match="not connected"):
        assert link.setx("oe") is False
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(RuntimeWarning):
            link.setgs("on")
    assert box.commands(at_least=1) == ["id!"]


def test_lock_is_taken_once_until_released_and_disc_clears_it(box):
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    assert [link.set_lock(), link.set_lock()] == [True, False]
    link.release_lock()
    assert link.set_lock() is True
    link.disc()
    assert (link.connected, link.lock) == (False, False)
    link.disc()


def test_an_empty_reply_raises_oserror_without_message(start_box, capsys):
    box = start_box("--silent-after", "1")
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    capsys.readouterr()
    with pytest.raises(IOError) as raised:
        link.setx("reset")
    assert type(raised.value) is OSError
    assert raised.value.args == ()
    assert capsys.readouterr().out == "rx==> \n"


def test_a_reply_outside_ascii_raises_a_unicode_error(start_box):
    box = start_box("--non-ascii-after", "1")
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    with pytest.raises(vorlix.DecodeError, match="can't decode byte 0xe9") as raised:
        link.setx("reset")
    assert isinstance(raised.value, UnicodeError) and isinstance(raised.value, ValueError)


def test_an_argument_outside_ascii_raises_a_unicode_error_after_its_console_line(box, capsys):
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    capsys.readouterr()
    with pytest.raises(vorlix.EncodeError, match="can't encode"):
        link.setgs("\u00e9t\u00e9")
    assert capsys.readouterr().out == "setgs write to serial port error\n"
    assert link.setx("reset") is True


def test_a_box_that_hangs_up_raises_oserror_with_a_text(start_box):
    box = start_box("--hang-up-after", "1")
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    with pytest.raises(OSError) as raised:
        link.setx("reset")
    assert str(raised.value) != ""


def test_an_error_of_sys_stdout_is_raised_and_the_console_recovers(box, monkeypatch, capsys):
    class refusing_stream:
        def write(self, text):
            raise BrokenPipeError("stdout is gone")

        def flush(self):
            pass

    link = vorlix.vorlix_comm()
    link.connect(box.port)
    monkeypatch.setattr(sys, "stdout", refusing_stream())
    with pytest.raises(BrokenPipeError, match="stdout is gone"):
        link.setx("1 GND")
    monkeypatch.undo()
    capsys.readouterr()
    assert link.setx("2 GND") is True
    assert capsys.readouterr().out == "rx==> !end sx!\n"


def non_utf8_link_to(tmp_path, port):
    """A link to the port under a name that is not UTF-8, and that name as
    Python gives it for a file name (os.fsdecode, with surrogate escapes)."""
    name = os.fsencode(tmp_path) + b"/vorlix-\xff\xfe"
    os.symlink(port, name)
    return os.fsdecode(name)


def test_a_port_name_in_any_bytes_opens_that_port(box, tmp_path, capsys):
    name = non_utf8_link_to(tmp_path, box.port)
    link = vorlix.vorlix_comm()
    assert link.connect(name) is True
    assert box.commands(at_least=1) == ["id!"]


def test_a_missing_port_in_any_bytes_is_named_as_given(tmp_path, capsys):
    name = os.fsdecode(os.fsencode(tmp_path) + b"/vorlix-\xff-none")
    link = vorlix.vorlix_comm()
    with pytest.raises(OSError) as raised:
        link.connect(name)
    assert raised.value.strerror.startswith(f"could not open port {name}: ")


@pytest.mark.parametrize("make_name", [lambda port: port + "\0x", lambda port: os.fsencode(port) + b"\0"],
                         ids=["str", "bytes"])
def test_a_port_name_with_a_null_byte_raises_value_error_and_opens_nothing(box, capsys, make_name):
    link = vorlix.vorlix_comm()
    with pytest.raises(ValueError, match="embedded null byte"):
        link.connect(make_name(box.port))
    assert capsys.readouterr().out == ""
    assert not hasattr(link, "connected")
    assert link.connect(box.port) is True
    assert box.commands(at_least=1) == ["id!"]


def test_a_refused_command_raises_naming_the_command_and_the_box_line(box, capsys):
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    with pytest.raises(RuntimeError) as raised:
        link.setx("13 HV1")
    assert str(raised.value) == 'the box refused "sx! 13 HV1": ERR bad argument'
    with pytest.raises(RuntimeError, match=r'^the box refused "sgs! maybe": ERR bad argument$'):
        link.setgs("maybe")
    # The replies stay in step: the next command is answered.
    assert link.setx("oe") is True


def test_a_marker_no_command_asked_for_raises_before_the_next_command_is_sent(start_box):
    box = start_box("--line-after", "!end sx!")
    link = vorlix.vorlix_comm()
    link.connect(box.port)
    with pytest.raises(RuntimeError) as raised:
        link.setx("reset")
    # The identification's reply ends with the marker of a command never sent.
    assert str(raised.value) == ('the box sent an end marker no command asked for (after "id!"); '
                                 "its answers cannot be matched to the commands")
    time.sleep(0.3)
    assert box.commands() == ["id!"]
