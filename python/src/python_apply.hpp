#pragma once

#include <pybind11/pybind11.h>

namespace vorlix_python {

// apply_setup(port, setup, enable, warm_up, ignore_roles): the setup (object
// or path) held to the library's type it names and to its wiring rules (a
// setup without roles refused, unless ignore_roles, which also sends a
// wiring the rules refuse, with a warning), then sent the way the tool
// sends it, on a connected vorlix_comm or on a port opened for the call and
// given back after it. The interpreter runs other threads while the box is busy; a
// signal (Ctrl+C) stops the sequence between commands and during the
// warm-up, which then leaves the socket dead before the exception goes on.
void apply_python_setup(pybind11::handle port, pybind11::handle setup_or_path, bool enable, double warm_up_seconds,
                        bool ignore_roles);

}  // namespace vorlix_python
