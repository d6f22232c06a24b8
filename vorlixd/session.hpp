#pragma once

// What belongs to one connection: its peer, whether it has given the
// token, its status registers, and a message that waits for the warm-up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scpi_parser.hpp"
#include "status_registers.hpp"

namespace vorlixd {

// What the connection does after a message.
struct message_outcome {
    std::optional<std::string> reply;  // without its line feed
    bool waiting = false;              // for the warm-up: the rest comes later
    bool close = false;
    bool wrong_token = false;
};

struct session {
    std::string peer;  // "127.0.0.1:40312"
    bool authenticated = false;
    status_registers status;
    std::uint16_t operation_events = 0;
    bool operation_complete_pending = false;

    // The message under way: its units, the next one, the answers so far.
    std::vector<program_unit> units;
    std::size_t next_unit = 0;
    std::vector<std::string> answers;
    bool waiting = false;
    std::string audit_action;  // the message as the audit log names it

    // Where a message that waited is finished.
    std::function<void(const message_outcome&)> deliver;
};

}  // namespace vorlixd
