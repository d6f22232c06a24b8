#pragma once

#include <optional>
#include <string>
#include <utility>
#include "python_console.hpp"

#include "vorlix/audit/change.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix_python {

// A link object whose console is Python's sys.stdout.
class python_link {
public:
    explicit python_link(vorlix::port_opener open = vorlix::open_serial_port);

    python_link(const python_link&) = delete;
    python_link& operator=(const python_link&) = delete;

    // The link, ready for its next operation.
    vorlix::vorlix_comm& link();
    // Disconnects and gives the port back also when the link never got
    // connected: a failed identification leaves it open, and locked against
    // every other program, where disc() leaves it alone.
    void release();
    const vorlix::vorlix_comm& state() const { return link_; }
    // Where the link writes: sys.stdout, line by line.
    std::ostream& console() { return console_.stream(); }

    // The port the last connect was given, as the audit log names it.
    std::string port;
    // What the box acknowledged at the end of this link's last change, and
    // which box that was.
    std::optional<std::pair<std::string, vorlix::audit::box_state>> acknowledged;

private:
    python_console console_{"stdout"};  // outlives link_, which writes to it
    vorlix::vorlix_comm link_;
};

}  // namespace vorlix_python
