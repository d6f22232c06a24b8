#pragma once

// The window's warm-up between its two stages: the heaters are on alone,
// the whole wiring waits for the time to be up. It knows the clock only
// through the times it is given.

#include <chrono>
#include <optional>
#include <string>

#include "vorlix/box_steps.hpp"

namespace vorlix_gui {

class warm_up_countdown {
public:
    using clock = std::chrono::steady_clock;

    // The second stage, sent to port when the time is up.
    struct pending {
        std::string port;
        vorlix::box_steps whole;
        clock::time_point end;
    };

    // What the event loop does next.
    struct tick {
        bool done = false;                  // the time is up: send the whole wiring
        long long seconds_left = 0;         // for the status line, rounded up
        std::chrono::milliseconds next{0};  // until the count of seconds changes
    };

    // Throws std::logic_error while one is under way.
    void start(std::string port, vorlix::box_steps whole, clock::time_point end);
    bool under_way() const { return pending_.has_value(); }
    const std::string& port() const;
    // Throws std::logic_error when none is under way.
    tick at(clock::time_point now) const;
    // Ends it, handing over what it waited to send; empty when none was.
    std::optional<pending> end();

private:
    std::optional<pending> pending_;
};

}  // namespace vorlix_gui
