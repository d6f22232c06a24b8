#include "vorlix/wiring_rules.hpp"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>

namespace vorlix {

namespace {

using role_set = unsigned;
using source_set = unsigned;

constexpr role_set kinds(std::initializer_list<role_kind> list) {
    role_set set = 0;
    for (auto kind : list) set |= 1u << static_cast<unsigned>(kind);
    return set;
}

constexpr source_set sources(std::initializer_list<source> list) {
    source_set set = 0;
    for (auto value : list) set |= 1u << static_cast<unsigned>(value);
    return set;
}

constexpr role_set group(role_group wanted) {
    role_set set = 0;
    for (const auto& row : role_table)
        if (row.group == wanted) set |= 1u << static_cast<unsigned>(row.kind);
    return set;
}

// A filament is a heater to the rules, with a cathode's part in the
// checks of bias.
constexpr role_set heater_roles = group(role_group::heater);
constexpr role_set electrode_roles = group(role_group::electrode);
constexpr source_set high_voltage = sources({source::hv1, source::hv2});
constexpr source_set heater_supplies = sources({source::heater1, source::heater2});
constexpr source_set any_supply =
    sources({source::hv1, source::hv2, source::gnd, source::negv, source::heater1, source::heater2});
constexpr source_set any_source = any_supply | sources({source::null});

bool in(source_set set, source value) { return (set >> static_cast<unsigned>(value)) & 1u; }
bool in(role_set set, role_kind kind) { return (set >> static_cast<unsigned>(kind)) & 1u; }

bool has(const pin_roles& roles, const pin_role& role) {
    return std::find(roles.begin(), roles.end(), role) != roles.end();
}

// The pins and what the rules take them for: a pin with no roles is nc, and
// a pin that is part of a heater follows the heater's rules alone (the
// 5AR4's pin 8 is heater and cathode, and takes a heater supply).
class tube_wiring {
public:
    tube_wiring(const socket_sources& sources, const socket_roles& roles) : sources_(sources), given_(roles) {
        for (std::size_t i = 0; i < roles.size(); ++i) {
            auto& mine = roles_[i];
            for (const auto& role : roles[i])
                if (in(heater_roles, role.kind)) mine.push_back(role);
            if (mine.empty()) mine = roles[i];
            if (mine.empty()) mine.push_back({role_kind::nc, 1});
        }
    }

    source at(int pin) const { return sources_[static_cast<std::size_t>(pin - 1)]; }
    const pin_roles& roles(int pin) const { return roles_[static_cast<std::size_t>(pin - 1)]; }

    // In pin order.
    std::vector<int> pins_of(const pin_role& role) const {
        std::vector<int> pins;
        for (int pin = 1; pin <= pin_count; ++pin)
            if (has(roles(pin), role)) pins.push_back(pin);
        return pins;
    }

    std::vector<int> pins_among(const pin_role& role, source_set among) const {
        auto pins = pins_of(role);
        std::erase_if(pins, [&](int pin) { return !in(among, at(pin)); });
        return pins;
    }

    std::optional<int> first_of(const pin_role& role, source_set among) const {
        const auto pins = pins_among(role, among);
        if (pins.empty()) return std::nullopt;
        return pins.front();
    }

    // What the grid of the section is biased against: its cathode, or the
    // filament where the tube has no cathode pin for it (a filament may
    // serve all the sections, as the 5Y3GT's does). The roles as the file
    // gives them, for a heater that is also a cathode counts.
    std::vector<int> cathode_pins(int section) const {
        const auto with = [&](auto wanted) {
            std::vector<int> pins;
            for (int pin = 1; pin <= pin_count; ++pin)
                for (const auto& role : given_[static_cast<std::size_t>(pin - 1)])
                    if (wanted(role)) {
                        pins.push_back(pin);
                        break;
                    }
            return pins;
        };
        auto pins = with([&](const pin_role& role) {
            return (role.kind == role_kind::cathode || role.kind == role_kind::filament) && role.section == section;
        });
        if (pins.empty()) pins = with([](const pin_role& role) { return role.kind == role_kind::filament; });
        return pins;
    }

private:
    const socket_sources& sources_;
    const socket_roles& given_;
    socket_roles roles_;
};

// Whether a rule is broken, and what it holds the electrode against.
struct verdict {
    bool broken = false;
    std::optional<other_electrode> other;
};
const verdict holds{};
const verdict broken{true, std::nullopt};

verdict broken_against(const tube_wiring& wiring, const pin_role& role, std::vector<int> pins) {
    const source given = wiring.at(pins.front());
    return {true, other_electrode{role, std::move(pins), given}};
}

enum class scope {
    pin,        // each pin on its own
    electrode,  // all the pins of an electrode at once, judged from its first
};

struct wiring_rule {
    wiring_rule_id id;
    role_set roles;
    source_set sources;  // of the pin; for an electrode, of any of its pins
    verdict (*breaks)(const tube_wiring& wiring, int pin, const pin_role& role);
    finding_kind kind = finding_kind::harmful;
    scope applies_to = scope::pin;
};

verdict always(const tube_wiring&, int, const pin_role&) { return broken; }

pin_role heater_of(const pin_role& tap) { return {role_kind::heater, tap.section}; }

bool ends_all_on(const tube_wiring& wiring, const pin_role& heater, source value) {
    const auto ends = wiring.pins_of(heater);
    return !ends.empty() && std::all_of(ends.begin(), ends.end(), [&](int end) { return wiring.at(end) == value; });
}

source other_heater_supply(source value) { return value == source::heater1 ? source::heater2 : source::heater1; }

verdict tap_across_both_supplies(const tube_wiring& wiring, int, const pin_role& tap) {
    const auto heater = heater_of(tap);
    if (wiring.first_of(heater, sources({source::heater1})) && wiring.first_of(heater, sources({source::heater2})))
        return broken;
    return holds;
}

verdict tap_without_shared_ends(const tube_wiring& wiring, int pin, const pin_role& tap) {
    if (ends_all_on(wiring, heater_of(tap), other_heater_supply(wiring.at(pin)))) return holds;
    return broken;
}

// An end is sound when the ends carry both supplies, or when a tap has one
// (the tap's own rules judge that wiring), or when the heater is off.
verdict heater_end_unlit(const tube_wiring& wiring, int pin, const pin_role& end) {
    if (end.kind == role_kind::heater && wiring.first_of({role_kind::heater_tap, end.section}, heater_supplies))
        return holds;
    if (wiring.first_of(end, sources({source::heater1})) && wiring.first_of(end, sources({source::heater2})))
        return holds;
    const auto lit = wiring.first_of(end, heater_supplies);
    if (!lit || *lit == pin) return holds;
    return broken_against(wiring, end, {*lit});
}

pin_role plate_of(const pin_role& role) { return {role_kind::plate, role.section}; }

verdict plate_without_high_voltage(const tube_wiring& wiring, int, const pin_role& role) {
    const auto plates = wiring.pins_of(plate_of(role));
    if (plates.empty() || wiring.first_of(plate_of(role), high_voltage)) return holds;
    return broken_against(wiring, plate_of(role), plates);
}

verdict no_plate(const tube_wiring& wiring, int, const pin_role& role) {
    if (wiring.pins_of(plate_of(role)).empty()) return broken;
    return holds;
}

// Strapped to its plate (its supply) the suppressor is part of the plate.
verdict plate_on_another_supply(const tube_wiring& wiring, int pin, const pin_role& suppressor) {
    const auto live = wiring.pins_among(plate_of(suppressor), high_voltage);
    if (live.empty() || wiring.first_of(plate_of(suppressor), sources({wiring.at(pin)}))) return holds;
    return broken_against(wiring, plate_of(suppressor), live);
}

bool all_pins_on(const tube_wiring& wiring, const pin_role& electrode, source value) {
    const auto pins = wiring.pins_of(electrode);
    return std::all_of(pins.begin(), pins.end(), [&](int pin) { return wiring.at(pin) == value; });
}

verdict floats_under_a_live_plate(const tube_wiring& wiring, int, const pin_role& grid) {
    const auto live = wiring.pins_among(plate_of(grid), high_voltage);
    if (live.empty() || !all_pins_on(wiring, grid, source::null)) return holds;
    return broken_against(wiring, plate_of(grid), live);
}

// The sources an electrode's pins carry, NULL left out: a pin left open is
// still joined to the others inside the tube.
std::vector<source> sources_on(const tube_wiring& wiring, const pin_role& electrode) {
    std::vector<source> found;
    for (int pin : wiring.pins_of(electrode))
        if (wiring.at(pin) != source::null && std::find(found.begin(), found.end(), wiring.at(pin)) == found.end())
            found.push_back(wiring.at(pin));
    return found;
}

verdict electrode_on_two_sources(const tube_wiring& wiring, int, const pin_role& electrode) {
    if (sources_on(wiring, electrode).size() < 2) return holds;
    return broken;
}

bool cathode_cut_off(const tube_wiring& wiring, int section) {
    const auto cathode = wiring.cathode_pins(section);
    return !cathode.empty() &&
           std::all_of(cathode.begin(), cathode.end(), [&](int pin) { return wiring.at(pin) == source::null; });
}

verdict without_bias_under_a_live_plate(const tube_wiring& wiring, int, const pin_role& grid) {
    const auto live = wiring.pins_among(plate_of(grid), high_voltage);
    if (live.empty() || sources_on(wiring, grid) != std::vector<source>{source::gnd}) return holds;
    if (cathode_cut_off(wiring, grid.section)) return holds;
    return broken_against(wiring, plate_of(grid), live);
}

// Checked in this order; a pin is reported for the first rule it breaks.
const wiring_rule rules[] = {
    // High voltage on a heater arcs through the heater-cathode insulation
    // and burns the heater: the tube is gone in a second.
    {wiring_rule_id::high_voltage_on_heater, heater_roles, high_voltage, always},
    // The grid supply and ground cannot carry heater current; ground on a
    // heater end also ties the heater supply to the tube's ground.
    {wiring_rule_id::no_heater_supply, heater_roles, sources({source::negv, source::gnd}), always},
    // An internal connection is tied to something the maker does not name
    // (often another electrode); whatever is put on it reaches that.
    {wiring_rule_id::supply_on_internal_connection, kinds({role_kind::ic}), any_supply, always},
    // A supply on a pin the tube does not use is the sign of a wrong setup
    // or a wrong tube, and high voltage there is a live contact for nothing.
    {wiring_rule_id::supply_on_unused_pin, kinds({role_kind::nc}), any_supply, always},
    // A heater supply drives amperes into whatever it touches; a grid or
    // cathode on it is driven from the heater's low-impedance source.
    {wiring_rule_id::heater_supply_on_electrode, electrode_roles, heater_supplies, always},
    // High voltage on a grid, cathode or shield makes the tube conduct
    // without any limit or arcs to the electrodes around it.
    {wiring_rule_id::high_voltage_on_electrode, kinds({role_kind::grid, role_kind::cathode, role_kind::shield}),
     high_voltage, always},
    // The negative grid supply on a cathode makes the grid positive against
    // it, and the tube runs away; on a plate or screen it is simply wrong.
    {wiring_rule_id::negative_supply_on_electrode,
     kinds({role_kind::plate, role_kind::screen, role_kind::cathode, role_kind::shield}), sources({source::negv}),
     always},
    // With the ends on HEATER1 and HEATER2 (series wiring), a supply on the
    // tap shorts one half and puts the whole voltage on the other.
    {wiring_rule_id::tap_across_both_supplies, kinds({role_kind::heater_tap}), heater_supplies,
     tap_across_both_supplies},
    // The tap is one side of the parallel wiring (12AX7 at 6.3 V: both ends
    // against the tap); anything else lights half a heater or none.
    {wiring_rule_id::tap_without_shared_ends, kinds({role_kind::heater_tap}), heater_supplies, tap_without_shared_ends,
     finding_kind::incomplete},
    // A heater with a supply on one end only, or the same supply on both,
    // stays cold: a slip in the setup that would pass for a dead tube.
    {wiring_rule_id::heater_unlit, kinds({role_kind::heater, role_kind::filament}),
     heater_supplies | sources({source::null}), heater_end_unlit, finding_kind::incomplete},
    // Without plate voltage the screen (or a suppressor on high voltage)
    // takes all the cathode current and melts. Tied to the plate's supply
    // (triode strapping) it is fine.
    {wiring_rule_id::screen_without_plate_voltage, kinds({role_kind::screen, role_kind::suppressor}), high_voltage,
     plate_without_high_voltage, finding_kind::incomplete},
    // The same with no plate to take the current at all.
    {wiring_rule_id::screen_without_plate, kinds({role_kind::screen, role_kind::suppressor}), high_voltage, no_plate},
    // A suppressor on the other high-voltage supply than its plate takes
    // current as a screen would, with no rating for it.
    {wiring_rule_id::suppressor_on_other_supply, kinds({role_kind::suppressor}), high_voltage, plate_on_another_supply},
    // A floating grid charges up and lets the plate current run away. One
    // pin of a grid on two is enough to hold it.
    {wiring_rule_id::grid_floats, kinds({role_kind::grid}), any_source, floats_under_a_live_plate,
     finding_kind::incomplete, scope::electrode},
    // Two pins of one electrode on two sources short those sources inside
    // the tube.
    {wiring_rule_id::electrode_on_two_sources, electrode_roles, any_source, electrode_on_two_sources,
     finding_kind::harmful, scope::electrode},
};

const wiring_rule warnings[] = {
    // A grid at its cathode's potential leaves the plate current to the
    // tube alone: many types pass their ratings so.
    {wiring_rule_id::grid_without_bias, kinds({role_kind::grid}), any_source, without_bias_under_a_live_plate,
     finding_kind::warning, scope::electrode},
};

// The source an electrode judged as a whole is on: its first pin that has
// one.
source electrode_source(const tube_wiring& wiring, const pin_role& electrode) {
    for (int pin : wiring.pins_of(electrode))
        if (wiring.at(pin) != source::null) return wiring.at(pin);
    return source::null;
}

std::vector<wiring_violation> judged(std::span<const wiring_rule> table, const socket_sources& sources,
                                     const socket_roles& roles) {
    const tube_wiring wiring(sources, roles);
    std::vector<wiring_violation> found;
    std::array<bool, pin_count> reported{};
    const auto is_reported = [&](int pin) { return reported[static_cast<std::size_t>(pin - 1)]; };
    // A pin that waits on another must not hide a harmful source on it.
    std::vector<const wiring_rule*> ordered;
    for (auto kind : {finding_kind::harmful, finding_kind::incomplete, finding_kind::warning})
        for (const auto& rule : table)
            if (rule.kind == kind) ordered.push_back(&rule);
    for (const auto* rule_at : ordered) {
        const auto& rule = *rule_at;
        for (int pin = 1; pin <= pin_count; ++pin) {
            if (is_reported(pin) || !in(rule.sources, wiring.at(pin))) continue;
            for (const auto& role : wiring.roles(pin)) {
                if (!in(rule.roles, role.kind)) continue;
                std::vector<int> pins{pin};
                source given = wiring.at(pin);
                if (rule.applies_to == scope::electrode) {
                    pins = wiring.pins_of(role);
                    if (pins.front() != pin || std::any_of(pins.begin(), pins.end(), is_reported)) continue;
                    given = electrode_source(wiring, role);
                }
                auto outcome = rule.breaks(wiring, pin, role);
                if (!outcome.broken) continue;
                std::vector<source> on_pins;
                for (int at : pins) on_pins.push_back(wiring.at(at));
                found.push_back({rule.id, role, pins, std::move(on_pins), given, std::move(outcome.other), rule.kind});
                for (int at : pins) reported[static_cast<std::size_t>(at - 1)] = true;
                break;
            }
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.pin() < b.pin(); });
    return found;
}

}  // namespace

std::vector<wiring_violation> check_wiring(const socket_sources& sources, const socket_roles& roles) {
    return judged(rules, sources, roles);
}

std::vector<wiring_violation> wiring_warnings(const socket_sources& sources, const socket_roles& roles) {
    return judged(warnings, sources, roles);
}

std::vector<wiring_violation> findings_of(const std::vector<wiring_violation>& findings, finding_kind kind) {
    std::vector<wiring_violation> found;
    std::copy_if(findings.begin(), findings.end(), std::back_inserter(found),
                 [kind](const auto& finding) { return finding.kind == kind; });
    return found;
}

}  // namespace vorlix
