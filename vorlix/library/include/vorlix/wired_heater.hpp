#pragma once

// The heater's voltage and current as a setup's pins light it: for a
// tapped heater those of the wiring they make, series or parallel.

#include <optional>
#include <string>

#include "vorlix/heater_wiring.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix {

struct heater_figures {
    std::optional<double> volts;
    std::optional<double> amps;

    bool operator==(const heater_figures&) const = default;
};

// "6.3 V 0.3 A", "5 V 2 A"; what is not given is left out; empty for neither.
std::string heater_text(const heater_figures& heater);

// What the setup gives for that wiring of its tapped heater. A file
// without the parallel pair gives heater_volts and heater_amps for the
// wiring of its own pins (series when they make neither).
heater_figures figures_for(const tube_setup& setup, heater_wiring wiring);

// The figures of the heater as these sources wire it: a tube without a tap
// has one pair whatever the pins; a tapped heater that is off, half lit or
// not yet wired has none.
heater_figures wired_heater(const tube_setup& setup, const socket_sources& sources);

// The same for the setup's own pins.
heater_figures wired_heater(const tube_setup& setup);

}  // namespace vorlix
