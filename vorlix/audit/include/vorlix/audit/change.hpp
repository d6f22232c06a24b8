#pragma once

// One change of the box as the log tells it: who asked for it, on which
// box, and what the box acknowledged at its end.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace vorlix::audit {

inline constexpr int socket_pins = 12;

// Who makes the change and on which box; given before the first command.
struct change_info {
    std::string program;
    std::string version;
    std::string user;
    std::string host;
    long long pid = 0;
    std::optional<std::string> client;  // the network peer, for a change that came over the network
    std::string box;                    // the serial number
    std::string firmware;
    std::string port;
    std::optional<std::string> tube;
    std::string action;  // "apply", "off", "setx 3 HV1", ...
};

// What the box has acknowledged: each pin's source in the command line's
// names ("HV1", "NULL", ...), "on", "off", or "unknown" for what an
// unanswered command left open.
struct box_state {
    std::array<std::string, socket_pins> pins;
    std::string outputs = "unknown";
    std::string grid_short = "unknown";

    box_state() { pins.fill("unknown"); }
    bool operator==(const box_state&) const = default;
};

}  // namespace vorlix::audit
