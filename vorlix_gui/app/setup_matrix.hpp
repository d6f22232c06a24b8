#pragma once

// Between the pins' sources and the window's matrix (positions in
// VORLIX_SOURCE_NAME).

#include <array>

#include "app/constants.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {

// The position of each pin's source in VORLIX_SOURCE_NAME, pin 1 first.
using pin_sources = std::array<int, PIN_COUNT>;

// The matrix rows that show the sources.
pin_sources matrix_of(const vorlix::socket_sources& sources);

// Throws std::out_of_range for a position outside VORLIX_SOURCE_NAME.
vorlix::socket_sources sources_of_matrix(const pin_sources& matrix);

}  // namespace vorlix_gui
