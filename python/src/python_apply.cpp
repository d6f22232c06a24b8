#include "python_apply.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <thread>

#include "file_system_text.hpp"
#include "python_audit.hpp"
#include "python_link.hpp"
#include "python_setup.hpp"
#include "vorlix/setup_apply.hpp"

namespace py = pybind11;

namespace vorlix_python {

namespace {

// The tool's bounds; 0, which the tool has no word for, is no warm-up.
std::chrono::milliseconds warm_up_of(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > vorlix::longest_warm_up_seconds)
        throw py::value_error("warm_up is a number of seconds from 0 (none) to 600");
    if (vorlix::warm_up_too_short(seconds))
        throw py::value_error(
            "warm_up is less than a millisecond, which would be no warm-up at all: give 0 for "
            "none or at least 0.001 seconds");
    return vorlix::warm_up_duration(seconds);
}

// The rules skipped on request: what they would have said, as a warning.
void warn_of_skipped_rules(const python_setup& setup) {
    const vorlix::wiring_refused refusal(setup.file, vorlix::setup_violations(setup.setup));
    if (refusal.lines().empty()) return;
    std::string text = "the wiring rules were skipped (ignore_roles=True):";
    for (const auto& line : refusal.lines()) text += "\n" + line;
    py::module_::import("warnings").attr("warn")(file_system_text(text), py::handle(PyExc_RuntimeWarning), 3);
}

// Called between commands and during the warm-up, without the interpreter:
// a signal that arrived meanwhile runs its Python handler here, and what
// that raises (KeyboardInterrupt) stops the sequence.
void stop_on_signal() {
    py::gil_scoped_acquire locked;
    if (PyErr_CheckSignals() != 0) throw py::error_already_set();
}

// Short steps, so that a signal is seen soon.
void wait_a_little(std::chrono::milliseconds longest) {
    std::this_thread::sleep_for(std::min(longest, std::chrono::milliseconds(50)));
}

bool is_connected(const python_link& link) { return link.state().connected.value_or(false); }

void send(python_link& link, const python_setup& setup, const vorlix::setup_application& how) {
    record_change<bool>(link, "apply", setup.setup.tube, [&] {
        auto& comm = link.link();
        auto& console = link.console();
        py::gil_scoped_release unlocked;
        vorlix::apply_setup(comm, setup.setup, setup.file, how, console, stop_on_signal, wait_a_little);
        return true;
    });
}

}  // namespace

void apply_python_setup(py::handle port, py::handle setup_or_path, bool enable, double warm_up_seconds,
                        bool ignore_roles) {
    vorlix::setup_application how;
    how.enable = enable;
    how.warm_up = warm_up_of(warm_up_seconds);
    how.ignore_roles = ignore_roles;
    how.without_enable = "Output enable not sent (enable=False)";
    const auto setup = setup_argument(setup_or_path);
    if (how.warm_up.count() > 0 && !enable)
        throw py::value_error("a warm-up ends with the outputs enabled: warm_up does not go with enable=False");
    if (how.warm_up.count() > 0 && !setup.setup.roles)
        throw vorlix::setup_error(setup.file +
                                  ": warm_up needs the roles of the pins ([roles]) to know which are the heater's");
    // Refused before the port is even opened.
    hold_to_library(setup);
    if (!setup.setup.roles && !ignore_roles)
        throw vorlix::setup_error(setup.file +
                                  " has no [roles], so no wiring rule can judge it; ignore_roles=True sends it anyway");
    if (ignore_roles)
        warn_of_skipped_rules(setup);
    else
        vorlix::check_setup_wiring(setup.setup, setup.file);

    std::optional<std::string> port_name;
    std::optional<python_link> own;  // for a port name: opened here, given back here
    python_link* link = nullptr;
    if (py::isinstance<python_link>(port)) {
        link = &port.cast<python_link&>();
        if (!is_connected(*link))
            throw std::runtime_error("apply_setup() on a link that is not connected: nothing was sent");
    } else {
        port_name = file_system_bytes(port);
        link = &own.emplace();
    }
    if (setup.setup.notes) link->console() << "Notes: " << *setup.setup.notes << '\n';
    try {
        if (port_name) {
            auto& comm = link->link();
            py::gil_scoped_release unlocked;
            link->port = *port_name;
            comm.connect(*port_name);
        }
        send(*link, setup, how);
    } catch (...) {
        if (own) own->release();
        throw;
    }
    if (own) own->release();
}

}  // namespace vorlix_python
