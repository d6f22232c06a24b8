#pragma once

// A heater with a centre tap (the 12AX7's pin 9) is lit two ways: in
// series, its two ends on HEATER1 and HEATER2 and the tap open, or in
// parallel, both ends on one heater supply and the tap on the other. Each
// takes its own voltage and current.

#include <optional>
#include <string>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlix {

enum class heater_wiring { series, parallel };

bool has_heater_tap(const socket_roles& roles);

// How the pins light the tapped heaters: nothing when the tube has no tap,
// or when they are off, half lit or not yet wired either way.
std::optional<heater_wiring> tapped_heater_wiring(const socket_sources& sources, const socket_roles& roles);

// "in series (pins 4 and 5 on HEATER1 and HEATER2, pin 9 open)", "in
// parallel (pins 4 and 5 on one heater supply, pin 9 on the other)".
std::string heater_wiring_phrase(heater_wiring wiring, const socket_roles& roles);

}  // namespace vorlix
