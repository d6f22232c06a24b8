#pragma once

// Everything the daemon sends to the box goes through here: the link, the
// sequences that wire and make the socket dead, the failure policy, and
// what the box acknowledged, command by command.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "box_audit.hpp"
#include "box_model.hpp"
#include "vorlix/apply_sequences.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlixd {

// The box failed a command; the text names it and what may differ.
class box_failed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// No box answers on the port.
class box_missing : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct box_identity {
    std::string serial;    // empty when the box gives none
    std::string firmware;  // "1.7"
};

class box_changes {
public:
    virtual ~box_changes() = default;

    // Told the port each time the box is connected on one.
    std::function<void(const std::string& port)> connected_on;

    // Connects when not connected, and makes the socket dead then (a box
    // that comes back may hold anything), or when its state is unknown.
    // Throws box_missing, box_failed. True when it made the socket dead.
    virtual bool ensure_present() = 0;
    virtual bool connected() const = 0;
    virtual box_identity identity() const = 0;
    // Nothing while a failure left the state unknown.
    virtual std::optional<box_state> acknowledged() const = 0;

    // Who asks for the commands that follow, until settle: what the audit
    // log names as the change. A warm-up is a change of its own.
    virtual void request(change_request request) = 0;
    virtual void settle() = 0;

    // Each throws box_failed after the failure policy: the socket dead
    // where the outputs may be on.
    virtual void change(const std::vector<box_command>& commands) = 0;
    virtual void make_dead() = 0;
    virtual void wire(const vorlix::matrix_settings& settings) = 0;
    // A warm-up with its wait: wait returns early or throws to stop it.
    using warm_up_wait = std::function<void(std::chrono::milliseconds)>;
    virtual void warm_up(const vorlix::apply_plan& plan, const warm_up_wait& wait, change_request request) = 0;
};

// Where the box is: a device, or the one attached box of a serial number.
using port_locator = std::function<std::optional<std::string>()>;

// The changes go to the audit log in audit_file (none: every line warns).
std::unique_ptr<box_changes> make_link_box_changes(port_locator locate, std::ostream& log,
                                                   std::optional<std::filesystem::path> audit_file,
                                                   vorlix::port_opener open = vorlix::open_serial_port);

}  // namespace vorlixd
