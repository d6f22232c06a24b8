#pragma once

// What the box has acknowledged: it has no read-back, so this is all the
// daemon knows of the socket.

#include <string>

#include "vorlix/vocabulary.hpp"

namespace vorlixd {

struct box_state {
    vorlix::socket_sources pins{};
    bool output = false;
    bool grid_short = false;

    bool operator==(const box_state&) const = default;
};

// One command to the box: the argument of sx! (setx) or of sgs!.
struct box_command {
    enum class kind { setx, setgs };
    kind type = kind::setx;
    std::string argument;

    bool operator==(const box_command&) const = default;
};

// The state after the box acknowledged the command; a command it does not
// know leaves the state as it was.
box_state after(box_state state, const box_command& command);

}  // namespace vorlixd
