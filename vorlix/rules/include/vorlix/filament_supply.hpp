#pragma once

// A directly heated tube or rectifier has no cathode of its own: its plate
// current returns through the filament and the heater supply. HEATER1 and
// HEATER2 are the two ends of that supply; how the box refers it to GND is
// nothing the software can see, so the user is told.

#include <string_view>

#include "vorlix/vocabulary.hpp"

namespace vorlix {

bool has_filament(const socket_roles& roles);

// The tool's words for it, a clause after "Filament: " or a type's name.
inline constexpr std::string_view filament_supply_note =
    "the plate current returns through the heater supply, which must be referred to GND (for example its HEATER2 side "
    "tied to ground) or the filament floats up toward the plate voltage";

}  // namespace vorlix
