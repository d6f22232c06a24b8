"""Python's calls that send, as changes in the audit log, and the log read
back through history() and last_state()."""

import warnings

import pytest

import vorlix


@pytest.fixture
def log(tmp_path, monkeypatch):
    path = tmp_path / "audit.jsonl"
    monkeypatch.setenv("VORLIX_AUDIT", str(path))
    return path


def test_each_raw_command_is_a_change_with_what_the_box_acknowledged(log, start_box):
    box = start_box("--serial", "SNPY")
    with vorlix.vorlix_comm() as link:
        link.debug = False
        link.connect(box.port)
        link.setx("reset")
        link.setgs("on")
        link.setx("3 HV1")
    lines = vorlix.history()
    assert [(line["kind"], line["action"]) for line in lines] == [
        ("intent", "setx reset"), ("outcome", "setx reset"),
        ("intent", "setgs on"), ("outcome", "setgs on"),
        ("intent", "setx 3 HV1"), ("outcome", "setx 3 HV1"),
    ]
    last = lines[-1]
    assert (last["program"], last["box"], last["port"], last["sent"], last["outcome"]) == (
        "python", "SNPY", box.port, ["sx! 3 HV1"], "ok")
    # Each change goes on from what the same link saw acknowledged before.
    assert last["state"]["pins"][:4] == ["NULL", "NULL", "HV1", "NULL"]
    assert last["state"]["grid_short"] == "on"

    state = vorlix.last_state("SNPY")
    assert (state["action"], state["outcome"], state["pins"][2], state["outputs"]) == (
        "setx 3 HV1", "ok", "HV1", "unknown")
    assert state["log"] == str(log)
    assert vorlix.last_state("ANOTHER") is None
    assert len(vorlix.history(n=1)) == 2
    assert vorlix.history(box="ANOTHER") == []


def test_apply_setup_is_one_change_naming_the_tube(log, start_box):
    box = start_box("--serial", "SNAP")
    vorlix.apply_setup(box.port, vorlix.tube("EL34"))
    outcome = vorlix.history()[-1]
    assert (outcome["action"], outcome["tube"], outcome["outcome"]) == ("apply", "EL34", "ok")
    assert outcome["sent"][0] == "sx! od" and outcome["sent"][-1] == "sx! oe"
    assert outcome["state"]["outputs"] == "on"


def test_a_refused_command_is_a_failed_change_leaving_its_pin_unknown(log, start_box):
    box = start_box("--serial", "SNRF")
    with vorlix.vorlix_comm() as link:
        link.debug = False
        link.connect(box.port)
        with pytest.raises(RuntimeError):
            link.setx("13 HV1")
    outcome = vorlix.history()[-1]
    assert outcome["outcome"].startswith("failed: ")


def test_an_unwritable_log_warns_and_the_command_goes_on(tmp_path, monkeypatch, start_box):
    monkeypatch.setenv("VORLIX_AUDIT", str(tmp_path))  # a directory in the file's place
    box = start_box()
    with vorlix.vorlix_comm() as link:
        link.debug = False
        link.connect(box.port)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            assert link.setx("oe") is True
    assert [w.category for w in caught] == [RuntimeWarning]
    assert "audit log" in str(caught[0].message)
    assert box.commands(at_least=2)[-1] == "sx! oe"
