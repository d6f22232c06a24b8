"""Link to the vorlix switching box, and its command-line tool.

    with vorlix.vorlix_comm() as link:
        link.connect("/dev/ttyACM0")
        link.setx("reset")

The link is disconnected and its port given back when the ``with`` block
ends, also by an exception or after a failed identification.

    vorlix.apply_setup(link, vorlix.tube("12AX7"), warm_up=30)

puts a type of the tube library (or a setup file) on the box as the
command-line tool does, held to the tube's wiring rules first.

PIN_NAME_MAPPING: the command line's source names (keys, upper case) and the
box's names for them. VERSION: the command-line tool's version, "0.2".
"""

from typing import Any, Dict, List, NamedTuple, Optional

from ._vorlix import (
    PIN_NAME_MAPPING,
    VERSION,
    DecodeError,
    EncodeError,
    SetupError,
    _history_lines,
    _list_boxes,
    apply_setup,
    check_setup,
    last_state,
    library_tube,
    load_setup,
    new_tube,
    read_setup,
    tube,
    tube_setup,
    tubes,
    vorlix,
    vorlix_comm,
)


class attached_box(NamedTuple):
    """A box attached to the computer: its serial port and serial number."""

    device: str
    """The serial port, for vorlix_comm.connect() ("/dev/ttyACM0", "COM7")."""
    serial_number: Optional[str]
    """The box's USB serial number; None when the port reports none."""


def list_boxes() -> List[attached_box]:
    """The attached boxes (USB vendor 0483, product A2FD), in the order the
    system lists its serial ports. Raises OSError when the ports cannot be
    listed."""
    return [attached_box(device, serial_number) for device, serial_number in _list_boxes()]


def history(n: int = 20, box: Optional[str] = None) -> List[Dict[str, Any]]:
    """The lines of the audit log's last n changes, oldest first, each a
    dict as stored (kind "intent" or "outcome", id, time, program, user,
    box, tube, action; sent, outcome and state on outcome lines); with box
    only that serial number's changes. Raises OSError when the log cannot be
    read."""
    return list(_history_lines(n, box))


__all__ = [
    "PIN_NAME_MAPPING",
    "vorlix_comm",
    "VERSION",
    "vorlix",
    "DecodeError",
    "EncodeError",
    "SetupError",
    "attached_box",
    "list_boxes",
    "load_setup",
    "read_setup",
    "check_setup",
    "apply_setup",
    "tube",
    "tubes",
    "new_tube",
    "tube_setup",
    "library_tube",
    "history",
    "last_state",
]
__version__ = VERSION
