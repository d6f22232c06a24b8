#pragma once

// The commands of a warm-up in the window, heaters first: the tool's own
// list cut at its wait, so that the window sends what `vorlix --warm-up`
// sends. The window sends each stage on a link of its own, with the
// countdown between them in the event loop.

#include <chrono>

#include "app/setup_matrix.hpp"
#include "vorlix/box_steps.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {

using box_steps = vorlix::box_steps;

struct warm_up_stages {
    // od, reset, grid short, the twelve pins with every pin that is no
    // heater on NC, oe.
    box_steps heaters;
    // od, the twelve pins of the whole wiring, oe.
    box_steps whole;
};

// The matrix's wiring warmed up for the time given (above zero), every
// command with a console line (its argument where the tool has none).
// Throws std::invalid_argument for no time.
warm_up_stages warm_up_stages_of(const pin_sources& matrix, const vorlix::socket_roles& roles, bool grid_short,
                                 std::chrono::milliseconds duration);

// The matrix's positions as the box's sources.
vorlix::socket_sources wiring_of(const pin_sources& matrix);

}  // namespace vorlix_gui
