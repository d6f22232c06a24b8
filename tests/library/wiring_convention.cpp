#include "wiring_convention.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace vorlix {

namespace {

bool is_heater(role_kind kind) {
    return kind == role_kind::heater || kind == role_kind::heater_tap || kind == role_kind::filament;
}

// As the rules take them: a pin that is part of a heater follows the heater
// alone, and a pin without roles is nc.
pin_roles effective_roles(const pin_roles& roles) {
    pin_roles heater;
    std::copy_if(roles.begin(), roles.end(), std::back_inserter(heater), [](auto r) { return is_heater(r.kind); });
    if (!heater.empty()) return heater;
    if (roles.empty()) return {{role_kind::nc, 1}};
    return roles;
}

class convention {
public:
    explicit convention(const tube_setup& setup) : setup_(setup) {
        for (int pin = 1; pin <= pin_count; ++pin) {
            roles_[pin - 1] = effective_roles((*setup.roles)[static_cast<std::size_t>(pin - 1)]);
            sources_[pin - 1] = setup.pins[static_cast<std::size_t>(pin - 1)];
            for (const auto& role : roles_[pin - 1]) pins_[role].push_back(pin);
        }
    }

    std::vector<std::string> faults() {
        std::vector<std::string> faults;
        std::set<int> all, active;
        for (const auto& [role, pins] : pins_) {
            if (role.kind != role_kind::plate) continue;
            all.insert(role.section);
            for (int pin : pins)
                if (source_at(pin) != source::null) active.insert(role.section);
        }
        if (all.empty()) return {"no pin is a plate"};
        if (active.empty()) return {"every plate is open"};
        if (active != all && high_voltage_electrodes(all).size() <= 2)
            faults.push_back("a section's plate is open, though HV1 and HV2 would serve the whole tube");
        const auto high = high_voltage_electrodes(active);
        if (high.size() > 2) return {"more high-voltage electrodes than HV1 and HV2: one file a section"};
        assign_high_voltage(high);
        assign_heaters(faults);
        for (int pin = 1; pin <= pin_count; ++pin) {
            const auto wanted = expected_at(pin, active, faults);
            if (wanted && *wanted != source_at(pin))
                faults.push_back("pin " + std::to_string(pin) + ": the convention gives " +
                                 std::string(command_line_name(*wanted)) + ", the file has " +
                                 std::string(command_line_name(source_at(pin))));
        }
        return faults;
    }

private:
    source source_at(int pin) const { return sources_[pin - 1]; }

    // Plates and screens of the sections, each electrode by its lowest pin.
    std::vector<std::pair<int, pin_role>> high_voltage_electrodes(const std::set<int>& sections) const {
        std::vector<std::pair<int, pin_role>> electrodes;
        for (const auto& [role, pins] : pins_)
            if ((role.kind == role_kind::plate || role.kind == role_kind::screen) && sections.count(role.section))
                electrodes.emplace_back(pins.front(), role);
        std::sort(electrodes.begin(), electrodes.end());
        return electrodes;
    }

    // Two plates: the lower pin HV1. A plate and its screen: plate HV1,
    // screen HV2.
    void assign_high_voltage(const std::vector<std::pair<int, pin_role>>& electrodes) {
        std::vector<pin_role> order;
        for (const auto& [pin, role] : electrodes)
            if (role.kind == role_kind::plate) order.push_back(role);
        for (const auto& [pin, role] : electrodes)
            if (role.kind == role_kind::screen) order.push_back(role);
        for (std::size_t i = 0; i < order.size(); ++i) high_[order[i]] = i == 0 ? source::hv1 : source::hv2;
    }

    // Ends HEATER1 (lower pin) and HEATER2, taps open; or, where the file
    // feeds a tap (the 6.3 V wiring of a tapped heater), ends HEATER1 and
    // the tap HEATER2.
    void assign_heaters(std::vector<std::string>& faults) {
        for (const auto& [role, pins] : pins_) {
            if (role.kind != role_kind::heater && role.kind != role_kind::filament) continue;
            const auto taps = pins_.find({role_kind::heater_tap, role.section});
            const bool parallel =
                taps != pins_.end() && std::any_of(taps->second.begin(), taps->second.end(),
                                                   [&](int tap) { return source_at(tap) != source::null; });
            if (parallel) {
                for (int end : pins) heater_[end] = source::heater1;
                for (int tap : taps->second) heater_[tap] = source::heater2;
                continue;
            }
            if (pins.size() != 2) faults.push_back("a heater with " + std::to_string(pins.size()) + " ends");
            for (int end : pins) heater_[end] = end == pins.front() ? source::heater1 : source::heater2;
            if (taps != pins_.end())
                for (int tap : taps->second) heater_[tap] = source::null;
        }
    }

    // A pin several sections share (a cathode common to a triode and its
    // diodes) follows the sections the file switches.
    std::optional<source> expected_at(int pin, const std::set<int>& active, std::vector<std::string>& faults) const {
        if (pin > base_pin_count(*setup_.base)) return source::null;
        pin_roles roles = roles_[pin - 1];
        const auto is_off = [&](const pin_role& role) { return !is_heater(role.kind) && !active.count(role.section); };
        if (!std::all_of(roles.begin(), roles.end(), is_off))
            roles.erase(std::remove_if(roles.begin(), roles.end(), is_off), roles.end());
        std::optional<source> wanted;
        for (const auto& role : roles) {
            const auto for_role = expected_for(pin, role, active);
            if (wanted && for_role && *wanted != *for_role) {
                faults.push_back("pin " + std::to_string(pin) + ": its roles ask for two sources");
                return std::nullopt;
            }
            if (for_role) wanted = for_role;
        }
        return wanted;
    }

    std::optional<source> expected_for(int pin, const pin_role& role, const std::set<int>& active) const {
        const bool on = active.count(role.section) > 0;
        switch (role.kind) {
            case role_kind::plate:
            case role_kind::screen:
                return on ? high_.at(role) : source::null;
            case role_kind::grid:
                return on ? source::negv : source::null;
            case role_kind::cathode:
            case role_kind::suppressor:
                return on ? source::gnd : source::null;
            case role_kind::shield:
                return on || !plates_in(role.section) ? source::gnd : source::null;
            case role_kind::heater:
            case role_kind::heater_tap:
            case role_kind::filament: {
                const auto found = heater_.find(pin);
                return found == heater_.end() ? std::optional<source>{} : found->second;
            }
            case role_kind::ic:
            case role_kind::nc:
                return source::null;
        }
        return std::nullopt;
    }

    bool plates_in(int section) const { return pins_.count({role_kind::plate, section}) > 0; }

    const tube_setup& setup_;
    std::array<pin_roles, pin_count> roles_;
    std::array<source, pin_count> sources_{};
    std::map<pin_role, std::vector<int>> pins_;
    std::map<pin_role, source> high_;
    std::map<int, source> heater_;
};

}  // namespace

std::vector<std::string> convention_faults(const tube_setup& setup) { return convention(setup).faults(); }

}  // namespace vorlix
