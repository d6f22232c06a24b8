#pragma once

// Between a tube setup file's pins (command-line source names) and the
// window's matrix (positions in VORLIX_SOURCE_NAME).

#include <array>

#include "app/constants.hpp"
#include "vorlix/tube_setup.hpp"

namespace vorlix_gui {

// The position of each pin's source in VORLIX_SOURCE_NAME, pin 1 first.
using pin_sources = std::array<int, PIN_COUNT>;

// Throws std::invalid_argument for a source name that no matrix row has.
pin_sources sources_of(const vorlix::tube_setup& setup);

// The pins only; tube and description are left out. Throws
// std::out_of_range for a position outside VORLIX_SOURCE_NAME.
vorlix::tube_setup setup_of(const pin_sources& sources);

}  // namespace vorlix_gui
