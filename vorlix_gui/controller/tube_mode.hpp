#pragma once

// Which setup the window's matrix came from, and whether that puts the
// window in tube mode (a setup with roles: the rules guard the wiring).

#include <optional>

#include "vorlix/tube_setup.hpp"

namespace vorlix_gui {

class tube_mode {
public:
    // What taking a setup changed, for the view to redraw.
    struct change {
        bool title = false;  // the window's title names another setup
        bool rules = false;  // the rules went on or off
        bool tube = false;   // the loaded tube changed
    };

    change take(std::optional<vorlix::tube_setup> setup);
    const std::optional<vorlix::tube_setup>& setup() const { return setup_; }
    // The setup, when it has roles; empty outside tube mode.
    const std::optional<vorlix::tube_setup>& loaded_tube() const { return loaded_tube_; }

private:
    std::optional<vorlix::tube_setup> setup_;
    std::optional<vorlix::tube_setup> loaded_tube_;
};

}  // namespace vorlix_gui
