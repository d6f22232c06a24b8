#include "change_planner.hpp"

#include <string>

namespace vorlixd {

std::vector<box_command> plan_change(const box_state& from, const box_state& to) {
    std::vector<box_command> relays;
    for (int pin = 1; pin <= vorlix::pin_count; ++pin) {
        const auto wanted = to.pins[static_cast<std::size_t>(pin - 1)];
        if (from.pins[static_cast<std::size_t>(pin - 1)] != wanted)
            relays.push_back(
                {box_command::kind::setx, std::to_string(pin) + " " + std::string(vorlix::box_name(wanted))});
    }
    if (from.grid_short != to.grid_short) relays.push_back({box_command::kind::setgs, to.grid_short ? "on" : "off"});

    std::vector<box_command> plan;
    const bool switch_off = from.output && (!to.output || !relays.empty());
    if (switch_off) plan.push_back({box_command::kind::setx, "od"});
    plan.insert(plan.end(), relays.begin(), relays.end());
    if (to.output && (switch_off || !from.output)) plan.push_back({box_command::kind::setx, "oe"});
    return plan;
}

}  // namespace vorlixd
