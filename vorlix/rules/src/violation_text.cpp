#include <array>
#include <string>
#include <string_view>

#include "vorlix/wiring_rules.hpp"

namespace vorlix {

namespace {

struct role_names {
    std::string_view one;          // "a plate": section 1
    std::string_view of_sections;  // "plate": "the plate of section 2"
};

// In the order of role_kind.
constexpr std::array<role_names, 11> names = {{
    {"a plate", "plate"},
    {"a control grid", "control grid"},
    {"a screen grid", "screen grid"},
    {"a suppressor grid", "suppressor grid"},
    {"a cathode", "cathode"},
    {"a heater", "heater"},
    {"a heater tap", "heater tap"},
    {"a filament", "filament"},
    {"an internal shield", "internal shield"},
    {"an internal connection", "internal connection"},
    {"unused", "unused"},
}};

// "pin 2 is", "pins 1 and 7 are".
std::string subject(const wiring_violation& violation) {
    const auto& pins = violation.pins.empty() ? std::vector<int>{violation.pin} : violation.pins;
    return pins_phrase(pins) + (pins.size() > 1 ? " are " : " is ");
}

}  // namespace

std::string role_phrase(const pin_role& role) {
    const auto& name = names.at(static_cast<std::size_t>(role.kind));
    if (role.section == 1 || role.kind == role_kind::ic || role.kind == role_kind::nc) return std::string(name.one);
    return "the " + std::string(name.of_sections) + " of section " + std::to_string(role.section);
}

std::string pins_phrase(const std::vector<int>& pins) {
    std::string text = pins.size() > 1 ? "pins " : "pin ";
    for (std::size_t i = 0; i < pins.size(); ++i) {
        if (i > 0) text += i + 1 == pins.size() ? " and " : ", ";
        text += std::to_string(pins[i]);
    }
    return text;
}

std::string violation_line(const wiring_violation& violation) {
    return subject(violation) + role_phrase(violation.role) + ": " + violation.reason;
}

std::string violation_sentence(const wiring_violation& violation, std::string_view tube) {
    std::string text = subject(violation);
    text[0] = 'P';
    if (!tube.empty()) text.insert(text.rfind(' ', text.size() - 2), " of the " + std::string(tube));
    return text + role_phrase(violation.role) + ": " + violation.reason + ".";
}

}  // namespace vorlix
