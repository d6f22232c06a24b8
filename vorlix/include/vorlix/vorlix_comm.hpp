#pragma once

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/errors.hpp"
#include "vorlix/serial_port.hpp"

namespace vorlix {

namespace detail {
struct command_kind;
}

// Where the link reads the time for its bounds; tests pass a clock of their own.
using clock_source = std::function<std::chrono::steady_clock::time_point()>;

// The link to one switching box. Fields are public and read by callers;
// those that are empty optionals have not been assigned by any operation yet.
class vorlix_comm {
public:
    // Longest reply line kept; a longer one is cut there, and the rest of it
    // up to its line feed is read in pieces that can never be an end marker.
    static constexpr std::size_t max_line_length = 64 * 1024;
    // How long the handshake waits for its end marker.
    static constexpr std::chrono::seconds identification_window{2};
    // How long a switch command waits for its end marker; past it, a
    // runtime_error names the command and the bound.
    static constexpr std::chrono::seconds reply_bound{10};

    explicit vorlix_comm(port_opener open = open_serial_port, std::ostream& console = std::cout,
                         clock_source now = std::chrono::steady_clock::now);
    ~vorlix_comm();

    vorlix_comm(const vorlix_comm&) = delete;
    vorlix_comm& operator=(const vorlix_comm&) = delete;

    bool connect(const std::string& port);
    void disc();
    bool set_lock();
    void release_lock();

    bool setx(const std::string& arg_string);
    bool setgs(const std::string& arg_string);

    // The end of a run (or of a stage that a wait follows): the box has
    // answered every command, so nothing more should come. Waits
    // quiet_wait() and takes what came meanwhile, echoing it as reply
    // lines; an end marker among it throws stray_marker_error. Does nothing
    // on a link that is not connected.
    void await_quiet();
    // Twice the median reply time of the switch commands of this
    // connection; zero before the first.
    std::chrono::steady_clock::duration quiet_wait() const;

    // For last commands that must not keep a stopping program waiting:
    // from now on every read of a reply waits at most until the deadline
    // (the port's read time-out is set to what is left), and one past it
    // finds nothing, as with a silent box. Nothing clears it.
    void set_reply_deadline(std::chrono::steady_clock::time_point deadline);

    bool debug = true;
    // Whether an end marker that answers no command throws
    // stray_marker_error. The safe-off after a failure clears it, as it
    // must get through whatever the box still sends of earlier replies.
    bool stray_markers_fail = true;
    // Told of each switch command once it has gone out, and whether the box
    // answered it at its end marker without refusing it; the audit log
    // keeps what the box acknowledged from it.
    std::function<void(const std::string& command, bool answered)> on_sent;
    std::unique_ptr<serial_port> ser;
    std::optional<bool> connected;
    std::optional<bool> lock;
    std::optional<std::string> sn;
    std::optional<std::string> fw_major;
    std::optional<std::string> fw_minor;
    std::optional<bool> bootloader_state;  // empty: not reported
    // Whether a connect has sent the identification; from then on an empty
    // bootloader_state means "not reported" rather than never assigned.
    bool identification_sent = false;

private:
    bool send_observed(const detail::command_kind& kind, const std::string& arg_string);
    bool send_command(const detail::command_kind& kind, const std::string& arg_string);
    void drop_leftover_input(std::string_view echo_prefix);
    void send_frame(std::string_view command_text);
    struct reply_line {
        std::string text;
        bool silent;              // nothing arrived within the read time-out
        bool continues_cut_line;  // the rest of a line cut at max_line_length
        bool cut;                 // cut at max_line_length itself: its rest follows
    };
    reply_line read_reply_line();

    port_opener open_;
    std::ostream& console_;
    clock_source now_;
    bool inside_cut_line_ = false;
    // The last command whose reply ended at its marker, as on the wire.
    std::string last_answered_;
    std::string_view last_echo_prefix_;
    std::vector<std::chrono::steady_clock::duration> reply_times_;
    std::optional<std::chrono::steady_clock::time_point> reply_deadline_;
};

}  // namespace vorlix
