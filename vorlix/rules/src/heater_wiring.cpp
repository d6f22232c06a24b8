#include "vorlix/heater_wiring.hpp"

#include <algorithm>
#include <string>

#include "vorlix/wiring_rules.hpp"

namespace vorlix {

namespace {

struct tapped_heater {
    std::vector<int> ends;  // pin numbers
    std::vector<int> taps;
};

std::vector<tapped_heater> tapped_heaters(const socket_roles& roles) {
    std::vector<int> sections;
    for (const auto& pin : roles)
        for (const auto& role : pin)
            if (role.kind == role_kind::heater_tap &&
                std::find(sections.begin(), sections.end(), role.section) == sections.end())
                sections.push_back(role.section);
    std::vector<tapped_heater> heaters;
    for (const int section : sections) {
        auto& heater = heaters.emplace_back();
        for (std::size_t pin = 0; pin < roles.size(); ++pin)
            for (const auto& role : roles[pin]) {
                if (role.section != section) continue;
                if (role.kind == role_kind::heater) heater.ends.push_back(static_cast<int>(pin + 1));
                if (role.kind == role_kind::heater_tap) heater.taps.push_back(static_cast<int>(pin + 1));
            }
    }
    return heaters;
}

bool all_on(const socket_sources& sources, const std::vector<int>& pins, source value) {
    return std::all_of(pins.begin(), pins.end(),
                       [&](int pin) { return sources[static_cast<std::size_t>(pin - 1)] == value; });
}

bool any_on(const socket_sources& sources, const std::vector<int>& pins, source value) {
    return std::any_of(pins.begin(), pins.end(),
                       [&](int pin) { return sources[static_cast<std::size_t>(pin - 1)] == value; });
}

std::optional<heater_wiring> wiring_of(const socket_sources& sources, const tapped_heater& heater) {
    if (heater.ends.empty()) return std::nullopt;
    const bool ends_on_supplies = std::all_of(heater.ends.begin(), heater.ends.end(), [&](int pin) {
        const auto given = sources[static_cast<std::size_t>(pin - 1)];
        return given == source::heater1 || given == source::heater2;
    });
    if (ends_on_supplies && any_on(sources, heater.ends, source::heater1) &&
        any_on(sources, heater.ends, source::heater2) && all_on(sources, heater.taps, source::null))
        return heater_wiring::series;
    for (const auto& [ends, tap] : {std::pair{source::heater1, source::heater2}, {source::heater2, source::heater1}})
        if (all_on(sources, heater.ends, ends) && all_on(sources, heater.taps, tap)) return heater_wiring::parallel;
    return std::nullopt;
}

}  // namespace

bool has_heater_tap(const socket_roles& roles) { return !tapped_heaters(roles).empty(); }

std::optional<heater_wiring> tapped_heater_wiring(const socket_sources& sources, const socket_roles& roles) {
    std::optional<heater_wiring> wiring;
    for (const auto& heater : tapped_heaters(roles)) {
        const auto this_one = wiring_of(sources, heater);
        if (!this_one || (wiring && wiring != this_one)) return std::nullopt;
        wiring = this_one;
    }
    return wiring;
}

std::string heater_wiring_phrase(heater_wiring wiring, const socket_roles& roles) {
    const auto heaters = tapped_heaters(roles);
    const tapped_heater heater = heaters.empty() ? tapped_heater{} : heaters.front();
    if (wiring == heater_wiring::series)
        return "in series (" + pins_phrase(heater.ends) + " on HEATER1 and HEATER2, " + pins_phrase(heater.taps) +
               " open)";
    return "in parallel (" + pins_phrase(heater.ends) + " on one heater supply, " + pins_phrase(heater.taps) +
           " on the other)";
}

}  // namespace vorlix
