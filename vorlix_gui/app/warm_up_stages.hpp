#pragma once

// The commands of a warm-up in the window, heaters first: taken from the
// tool's own sequences, so that the window sends what `vorlix --warm-up`
// sends. The window sends each stage on a link of its own, with the
// countdown between them in the event loop.

#include <chrono>
#include <string>
#include <vector>

#include "app/setup_matrix.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {

struct box_step {
    enum class kind {
        setx,         // sx! argument
        setgs,        // sgs! argument
        say,          // a console line only
        await_quiet,  // the stage's end: nothing more may come from the box
    };
    kind what = kind::setx;
    std::string argument;
    std::string console_line;  // shown before the command; may be empty

    bool operator==(const box_step&) const = default;
};
using box_steps = std::vector<box_step>;

struct warm_up_stages {
    // od, reset, grid short, the twelve pins with every pin that is no
    // heater on NC, oe, the quiet wait.
    box_steps heaters;
    // od, the twelve pins of the whole wiring, oe, the quiet wait.
    box_steps whole;
};

// The matrix's wiring warmed up for the time given (above zero). Throws
// std::invalid_argument for no time.
warm_up_stages warm_up_stages_of(const pin_sources& matrix, const vorlix::socket_roles& roles, bool grid_short,
                                 std::chrono::milliseconds duration);

// The matrix's positions as the box's sources.
vorlix::socket_sources wiring_of(const pin_sources& matrix);

}  // namespace vorlix_gui
