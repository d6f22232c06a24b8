"""The tube library, setups with roles and their rules, and apply_setup on a
simulated box, held against what the command-line tool sends."""

import os
import pathlib
import signal
import sys
import threading
import time

import pytest

import vorlix

TUBES = pathlib.Path(__file__).resolve().parents[2] / "tubes"
RESET = ["sx! od", "sx! reset", "sgs! on"]


def pins_sent(names):
    return [f"sx! {pin} {vorlix.PIN_NAME_MAPPING[name]}" for pin, name in enumerate(names, 1)]


def heaters_only(setup):
    return [name if {"heater", "heater-tap", "filament"} & set(roles) else "NULL" for name, roles in zip(setup.pins, setup.roles)]


def rewired(tmp_path, name, pin, source):
    """A copy of a library file with one pin of [pins] on another source."""
    lines = (TUBES / f"{name}.toml").read_text().splitlines()
    start = lines.index("[pins]")
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("["))
    lines = [line for i, line in enumerate(lines) if not (start < i < end and line.startswith(f"{pin} ="))]
    lines.insert(start + 1, f'{pin} = "{source}"')
    path = tmp_path / f"{name}.toml"
    path.write_text("\n".join(lines) + "\n")
    return path


def test_a_type_is_found_by_name_or_alias_in_any_case():
    for name in ("12AX7", "ecc83", "Ecc83"):
        found = vorlix.tube(name)
        assert isinstance(found, vorlix.library_tube) and isinstance(found, vorlix.tube_setup)
        assert found.name == "12AX7" and "ECC83" in found.aliases
    tube = vorlix.tube("12AX7")
    assert tube.base == "noval" and tube.heater == "12.6 V 0.15 A" and tube.heater_volts == 12.6
    assert pathlib.Path(tube.file).name == "12AX7.toml" and not tube.user_file and len(tube.sources) >= 2
    assert tube.pins == vorlix.load_setup(tube.file)


@pytest.mark.parametrize("name, volts, amps", [("12AX7", 12.6, 0.15), ("12AX7-6V3", 6.3, 0.3), ("12AU7-6V3", 6.3, 0.3)])
def test_a_tapped_heaters_figures_are_those_of_the_wiring_its_pins_make(name, volts, amps):
    tube = vorlix.tube(name)
    assert (tube.heater_volts, tube.heater_amps, tube.heater) == (volts, amps, f"{volts} V {amps} A")


def test_a_file_naming_a_tapped_type_with_figures_its_pins_do_not_make_is_refused(tmp_path):
    text = (TUBES / "12AX7.toml").read_text().replace("heater_volts = 12.6", "heater_volts = 6.3")
    path = tmp_path / "mine.toml"
    path.write_text(text)
    with pytest.raises(vorlix.SetupError) as raised:
        vorlix.check_setup(str(path))
    assert "heater_volts = 6.3 is not what its pins make: they wire the library's 12AX7 heater in series" in str(raised.value)


def test_an_unknown_name_names_the_nearest():
    with pytest.raises(vorlix.SetupError) as raised:
        vorlix.tube("6L6")
    assert str(raised.value) == 'no tube "6L6" in the library; did you mean 6L6GC (octal, beam power tube, glass, 30 W plate)?'
    with pytest.raises(vorlix.SetupError) as raised:
        vorlix.tube("6AQ5")
    assert str(raised.value) == 'no tube "6AQ5" in the library; no close match'


def test_tubes_lists_the_library_in_name_order_and_filters():
    tubes = vorlix.tubes()
    names = [tube.name for tube in tubes]
    assert names == sorted(names) and len(names) == len(list(TUBES.glob("*.toml")))
    assert all(tube.roles is not None and tube.base for tube in tubes)
    assert [tube.name for tube in vorlix.tubes("ecc8")] == [tube.name for tube in tubes
                                                            if any("ECC8" in n.upper() for n in [tube.name, *tube.aliases])]
    assert vorlix.tubes("no-such-tube") == []


def test_a_user_file_replaces_a_shipped_type(tmp_path, monkeypatch):
    folder = tmp_path / "vorlix" / "tubes"
    folder.mkdir(parents=True)
    mine = rewired(folder, "6SN7", 9, "NULL")
    (folder / "6SN7.toml").write_text(mine.read_text().replace('description = "', 'description = "mine: '))
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path))
    tube = vorlix.tube("6sn7")
    assert tube.user_file and tube.file == str(folder / "6SN7.toml") and tube.description.startswith("mine: ")
    listed = {tube.name: tube for tube in vorlix.tubes()}
    assert listed["6SN7"].user_file and listed["6SN7"].replaces_shipped and not listed["12AX7"].user_file


def test_a_user_file_that_cannot_be_used_is_left_out_with_a_warning_and_refused_by_name(tmp_path, monkeypatch):
    folder = tmp_path / "vorlix" / "tubes"
    folder.mkdir(parents=True)
    (folder / "EL34.toml").write_text('tube = "EL34"\n[pinz]\n')
    os.mkfifo(folder / "6SN7.toml")
    (folder / "MINE.toml").write_text('tube = "MINE"\naliases = ["12ax7"]\n[pins]\n')
    (folder / "PLAIN.toml").write_text('tube = "PLAIN"\n[pins]\n1 = "HV1"\n')
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path))

    with pytest.warns(UserWarning) as caught:
        names = [tube.name for tube in vorlix.tubes()]
    skipped = [str(warning.message) for warning in caught]
    assert len(skipped) == 3
    for line, name in zip(skipped, ("6SN7.toml", "EL34.toml", "MINE.toml")):
        assert line.startswith(f"user tube file skipped: {folder / name}:")
    assert not {"EL34", "6SN7", "12AX7", "MINE"} & set(names) and {"EL84", "PLAIN", "12AX7-6V3"} <= set(names)

    for name, file in [("el34", "EL34.toml"), ("6SN7GT", "6SN7.toml"), ("ECC83", "MINE.toml")]:
        with pytest.warns(UserWarning), pytest.raises(vorlix.SetupError) as raised:
            vorlix.tube(name)
        assert str(raised.value).startswith(f'tube "{name}" refused: the user\'s file for it cannot be used: {folder / file}')
    with pytest.warns(UserWarning), pytest.raises(vorlix.SetupError) as raised:
        vorlix.tube("plain")
    assert str(raised.value) == f'tube "plain" refused: {folder / "PLAIN.toml"} has no [roles]'
    with pytest.warns(UserWarning):
        assert vorlix.tube("6bq5").name == "EL84"


def test_read_setup_gives_pins_roles_and_facts(tmp_path):
    setup = vorlix.read_setup(TUBES / "EL34.toml")
    assert type(setup) is vorlix.tube_setup and setup.tube == "EL34"
    assert setup.pins == ["GND", "HEATER1", "HV1", "HV2", "NEGV", "NULL", "HEATER2", "GND"] + ["NULL"] * 4
    assert setup.roles[:8] == [["suppressor"], ["heater"], ["plate"], ["screen"], ["grid"], [], ["heater"], ["cathode"]]
    assert setup.roles[8:] == [[]] * 4 and setup.base == "octal" and setup.heater_amps == 1.5
    plain = tmp_path / "plain.toml"
    plain.write_text('[pins]\n3 = "hv1"\n')
    setup = vorlix.read_setup(os.fsencode(plain))
    assert (setup.roles, setup.tube, setup.base, setup.heater, setup.aliases, setup.notes) == (None, None, None, None, [], None)
    assert setup.pins[2] == "HV1" and setup.file == str(plain)


def test_check_setup_raises_with_the_rules_lines(tmp_path):
    bad = rewired(tmp_path, "EL34", 2, "HV1")
    assert vorlix.check_setup(TUBES / "EL34.toml") is None
    assert vorlix.check_setup(vorlix.tube("EL34")) is None
    for argument in (bad, str(bad), vorlix.read_setup(bad)):
        with pytest.raises(vorlix.SetupError) as raised:
            vorlix.check_setup(argument)
        assert str(raised.value) == f"{bad}: pin 2 is a heater: HV1 there would destroy the tube"
    with pytest.raises(FileNotFoundError):
        vorlix.check_setup(tmp_path / "missing.toml")


def test_check_setup_refuses_a_setup_the_rules_cannot_judge(tmp_path):
    plain = tmp_path / "plain.toml"
    plain.write_text('tube = "EL34"\n[pins]\n2 = "HV1"\n')
    for argument in (plain, vorlix.read_setup(plain)):
        with pytest.raises(vorlix.SetupError) as raised:
            vorlix.check_setup(argument)
        assert str(raised.value) == f"{plain}: not checked: it has no [roles], so no wiring rule applies"


def test_a_file_that_names_a_library_type_must_give_its_roles(start_box, tmp_path):
    text = (TUBES / "12AX7.toml").read_text().replace('tube = "12AX7"', 'tube = "ecc83"')
    mine = tmp_path / "mine.toml"
    mine.write_text(text.replace('4 = "heater"', '4 = "plate"'))
    box = start_box()
    for call in (lambda: vorlix.check_setup(mine), lambda: vorlix.apply_setup(box.port, mine)):
        with pytest.raises(vorlix.SetupError) as raised:
            call()
        assert str(raised.value) == f"{mine}: pin 4 is a heater in the library's 12AX7; this file calls it a plate"
    # The same file under a name of its own is a tube of its own.
    mine.write_text(text.replace('tube = "ecc83"', 'tube = "my-12AX7"'))
    assert vorlix.check_setup(mine) is None
    time.sleep(0.3)
    assert box.commands() == []


def tool_commands(start_box, monkeypatch, count, *args):
    box = start_box()
    monkeypatch.setattr(sys, "argv", ["vorlix", "-p", box.port, *args])
    assert vorlix.vorlix() is None
    return box.commands(at_least=count)


@pytest.mark.parametrize("name, warm_up, via_link, by_name", [
    ("6SN7", 0, True, True), ("EL34", 0, False, False), ("12AX7-6V3", 0.3, False, True), ("EL34", 0.3, True, False),
], ids=["6SN7-link", "EL34-port-file", "12AX7-6V3-warm-up-port", "EL34-warm-up-link-file"])
def test_apply_setup_sends_what_the_tool_sends(start_box, monkeypatch, capsys, name, warm_up, via_link, by_name):
    file = str(TUBES / f"{name}.toml")
    # id!, od, reset, sgs! on, twelve pins, oe; a warm-up's second stage: od, twelve pins, oe.
    count = 17 + (14 if warm_up else 0)
    tool_args = (["--warm-up", str(warm_up)] if warm_up else []) + (["--tube", name.lower()] if by_name else [file])
    expected = tool_commands(start_box, monkeypatch, count, *tool_args)
    assert len(expected) == count
    setup = vorlix.tube(name) if by_name else vorlix.read_setup(file)
    box = start_box()
    if via_link:
        with vorlix.vorlix_comm() as link:
            link.connect(box.port)
            assert vorlix.apply_setup(link, setup, warm_up=warm_up) is None
    else:
        assert vorlix.apply_setup(box.port, setup if by_name else file, warm_up=warm_up) is None
    assert box.commands(at_least=len(expected)) == expected


@pytest.mark.parametrize("args, out", [
    (["--tubes", "ecc83"], "12AX7 "),
    (["--check", "ecc83", str(TUBES / "EL34.toml")], f"ecc83: ok\n{TUBES / 'EL34.toml'}: ok\n"),
], ids=["tubes", "check"])
def test_the_tool_run_from_python_finds_the_modules_library(capsys, monkeypatch, args, out):
    monkeypatch.setattr(sys, "argv", ["vorlix", *args])
    with pytest.raises(SystemExit) as raised:
        vorlix.vorlix()
    assert raised.value.code == 0
    assert capsys.readouterr().out.startswith(out)


def test_a_warm_up_sends_the_heaters_alone_then_the_whole_wiring(box, capsys):
    tube = vorlix.tube("EL34")
    started = time.monotonic()
    vorlix.apply_setup(box.port, tube, warm_up=0.5)
    assert time.monotonic() - started >= 0.5
    assert box.commands(at_least=33) == (["id!"] + RESET + pins_sent(heaters_only(tube)) + ["sx! oe", "sx! od"]
                                         + pins_sent(tube.pins) + ["sx! oe"])
    assert heaters_only(tube) == ["NULL", "HEATER1"] + ["NULL"] * 4 + ["HEATER2"] + ["NULL"] * 5


def test_enable_false_leaves_the_outputs_off(box, capsys):
    tube = vorlix.tube("6SN7")
    vorlix.apply_setup(box.port, tube, enable=False)
    assert box.commands(at_least=16) == ["id!"] + RESET + pins_sent(tube.pins)
    # Python's own word for it, not the tool's option.
    assert "Output enable not sent (enable=False)\n" in capsys.readouterr().out


def test_a_refused_wiring_sends_nothing(start_box, tmp_path):
    bad = rewired(tmp_path, "EL34", 2, "HV1")
    box = start_box()
    with pytest.raises(vorlix.SetupError, match="pin 2 is a heater: HV1 there would destroy the tube"):
        vorlix.apply_setup(box.port, bad)
    linked = start_box()
    with vorlix.vorlix_comm() as link:
        link.connect(linked.port)
        with pytest.raises(vorlix.SetupError):
            vorlix.apply_setup(link, vorlix.read_setup(bad), warm_up=1)
    time.sleep(0.5)
    assert box.commands() == [] and linked.commands() == ["id!"]


@pytest.mark.parametrize("kwargs, error, text", [
    ({"warm_up": 1, "enable": False}, ValueError, "warm_up does not go with enable=False"),
    ({"warm_up": -1}, ValueError, "warm_up is a number of seconds"),
    ({"warm_up": float("nan")}, ValueError, "warm_up is a number of seconds"),
    ({"warm_up": 600.5}, ValueError, r"warm_up is a number of seconds from 0 \(none\) to 600"),
    ({"warm_up": 0.0004}, ValueError, "warm_up is less than a millisecond, which would be no warm-up at all"),
], ids=["warm_up_without_enable", "negative", "nan", "longer_than_the_tool_takes", "a_warm_up_of_no_time"])
def test_arguments_that_do_not_go_together_send_nothing(box, kwargs, error, text):
    with pytest.raises(error, match=text):
        vorlix.apply_setup(box.port, vorlix.tube("EL34"), **kwargs)
    time.sleep(0.3)
    assert box.commands() == []


def test_a_warm_up_needs_roles_and_a_link_must_be_connected(box, tmp_path):
    plain = tmp_path / "plain.toml"
    plain.write_text('[pins]\n3 = "hv1"\n')
    with pytest.raises(vorlix.SetupError, match=r"plain.toml: warm_up needs the roles of the pins"):
        vorlix.apply_setup(box.port, plain, warm_up=1)
    with pytest.raises(RuntimeError, match="not connected: nothing was sent"):
        vorlix.apply_setup(vorlix.vorlix_comm(), plain, ignore_roles=True)
    time.sleep(0.3)
    assert box.commands() == []


def test_a_setup_without_roles_is_sent_only_when_told_to(start_box, tmp_path):
    plain = tmp_path / "plain.toml"
    plain.write_text('[pins]\n3 = "hv1"\n')
    refused = start_box()
    with pytest.raises(vorlix.SetupError) as raised:
        vorlix.apply_setup(refused.port, plain)
    assert str(raised.value) == f"{plain} has no [roles], so no wiring rule can judge it; ignore_roles=True sends it anyway"
    box = start_box()
    vorlix.apply_setup(box.port, plain, ignore_roles=True)
    assert box.commands(at_least=17) == ["id!"] + RESET + pins_sent(vorlix.load_setup(plain)) + ["sx! oe"]
    assert refused.commands() == []


def test_ignore_roles_sends_a_refused_wiring_and_warns_with_what_the_rules_found(box, tmp_path):
    bad = rewired(tmp_path, "EL34", 2, "HV1")
    with pytest.warns(RuntimeWarning) as warned:
        vorlix.apply_setup(box.port, bad, ignore_roles=True)
    assert [str(w.message) for w in warned] == [
        f"the wiring rules were skipped (ignore_roles=True):\n{bad}: pin 2 is a heater: HV1 there would destroy the tube"]
    assert box.commands(at_least=17)[5] == "sx! 2 HV1"


def test_ctrl_c_during_the_warm_up_makes_the_socket_dead(box, capsys):
    tube = vorlix.tube("EL34")
    stage_one = ["id!"] + RESET + pins_sent(heaters_only(tube)) + ["sx! oe"]
    # SIGINT once the heaters are on: Python's own handler, as at a terminal.
    timer = threading.Thread(target=lambda: (box.commands(at_least=len(stage_one), timeout=10),
                                             time.sleep(0.3), os.kill(os.getpid(), signal.SIGINT)))
    timer.start()
    started = time.monotonic()
    try:
        with pytest.raises(KeyboardInterrupt):
            vorlix.apply_setup(box.port, tube, warm_up=60)
    finally:
        timer.join()
    assert time.monotonic() - started < 20
    dead = ["sx! od", "sx! reset"] + [f"sx! {pin} NC" for pin in range(1, 13)]
    assert box.commands(at_least=len(stage_one) + len(dead)) == stage_one + dead


def test_answers_out_of_step_make_the_socket_dead_and_raise(start_box, capsys):
    # Every reply's marker twice: the first command's answer cannot be told.
    box = start_box("--line-after", "!end sx!")
    with pytest.raises(RuntimeError, match=r'end marker no command asked for \(after "id!"\)'):
        vorlix.apply_setup(box.port, vorlix.tube("EL34"))
    dead = ["sx! od", "sx! reset"] + [f"sx! {pin} NC" for pin in range(1, 13)]
    assert box.commands(at_least=1 + len(dead)) == ["id!"] + dead


def test_other_threads_run_while_the_box_is_busy(box):
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(time.monotonic())
            time.sleep(0.01)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        vorlix.apply_setup(box.port, vorlix.tube("EL34"), warm_up=0.5)
    finally:
        done.set()
        ticker.join()
    assert len(ticks) >= 20


def test_new_tube_writes_a_type_of_ones_own_that_the_library_then_holds(tmp_path, monkeypatch):
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path))
    folder = tmp_path / "vorlix" / "tubes"
    path = vorlix.new_tube("MY-EL34", like="el34")
    assert path == str(folder / "MY-EL34.toml")
    shipped = vorlix.tube("EL34")
    mine = vorlix.tube("my-el34")
    assert mine.user_file and mine.pins == shipped.pins and mine.roles == shipped.roles
    assert mine.heater == shipped.heater and mine.sources == [] and mine.aliases == [] and mine.notes is None
    vorlix.check_setup(mine)

    blank = vorlix.read_setup(vorlix.new_tube("BLANK"))
    assert blank.tube == "BLANK" and blank.pins == ["NULL"] * 12 and blank.roles == [[]] * 12

    with pytest.raises(FileExistsError) as raised:
        vorlix.new_tube("MY-EL34", like="6V6GT")
    assert raised.value.strerror == f"{folder / 'MY-EL34.toml'}: is there already; it was left as it is"
    assert vorlix.tube("MY-EL34").pins == shipped.pins
    with pytest.raises(vorlix.SetupError, match=r"^EL34 is a type shipped in .*\(--replace\)$"):
        vorlix.new_tube("EL34")
    with pytest.raises(vorlix.SetupError, match="not plain"):
        vorlix.new_tube("../EL34")
    assert vorlix.tube("EL34").file == shipped.file

    vorlix.new_tube("EL34", "EL34", replace=True)
    assert vorlix.tube("EL34").replaces_shipped
