#pragma once

#include <optional>
#include <string>

#include "vorlix/tube_setup.hpp"

namespace vorlix_gui {

// "Vorlix switching box 1.0.0", then " - " and the tube's name when the
// loaded setup names one, marked when the setup leaves the rules off.
std::string window_title(const std::optional<vorlix::tube_setup>& setup);

}  // namespace vorlix_gui
