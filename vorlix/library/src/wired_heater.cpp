#include "vorlix/wired_heater.hpp"

#include "vorlix/number_text.hpp"

namespace vorlix {

namespace {

bool tapped(const tube_setup& setup) { return setup.roles && has_heater_tap(*setup.roles); }

}  // namespace

std::string heater_text(const heater_figures& heater) {
    std::string text;
    if (heater.volts) text = number_text(*heater.volts) + " V";
    if (heater.amps) text += (text.empty() ? "" : " ") + number_text(*heater.amps) + " A";
    return text;
}

heater_figures figures_for(const tube_setup& setup, heater_wiring wiring) {
    const heater_figures single{setup.heater_volts, setup.heater_amps};
    if (!tapped(setup)) return single;
    if (setup.parallel_heater_volts || setup.parallel_heater_amps) {
        if (wiring == heater_wiring::parallel) return {setup.parallel_heater_volts, setup.parallel_heater_amps};
        return single;
    }
    const auto own = tapped_heater_wiring(setup.pins, *setup.roles).value_or(heater_wiring::series);
    return own == wiring ? single : heater_figures{};
}

heater_figures wired_heater(const tube_setup& setup, const socket_sources& sources) {
    if (!tapped(setup)) return {setup.heater_volts, setup.heater_amps};
    const auto wiring = tapped_heater_wiring(sources, *setup.roles);
    return wiring ? figures_for(setup, *wiring) : heater_figures{};
}

heater_figures wired_heater(const tube_setup& setup) { return wired_heater(setup, setup.pins); }

}  // namespace vorlix
