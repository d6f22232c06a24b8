#pragma once

// What may go where on a tube: given the source of each socket pin and what
// each pin of the tube is for, the wirings that would harm the tube or the
// tester, and those that pass but deserve a word. The rules know roles, not
// voltages: whether HEATER1 and HEATER2 are set to the tube's heater
// voltage, how the heater supply is referred to GND, or whether the
// supplies are current-limited, no rule can see.

#include <string>
#include <string_view>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlix {

// What a finding means for a wiring built pin by pin.
enum class finding_kind {
    // A source the pin's role never takes, or two sources meeting inside
    // the tube: no pin set later makes it sound.
    harmful,
    // A rule that waits on another pin: a heater with one end still NULL, a
    // grid still NULL under a live plate, a screen whose plate has no high
    // voltage yet.
    incomplete,
    // Passed, but worth a word (wiring_warnings).
    warning,
};

// One pin, or one electrode on several pins, whose source breaks a rule.
struct wiring_violation {
    int pin = 0;    // 1 to pin_count; the first of pins
    pin_role role;  // the role the rule is about
    source given = source::null;
    // The rule's words, after "pin N is a heater: ", such as "HV1 there
    // would destroy the tube".
    std::string reason;
    // Every pin the finding is about, in pin order: the pin alone, or all
    // the pins of an electrode that the rule judges as a whole.
    std::vector<int> pins;
    finding_kind kind = finding_kind::harmful;

    bool operator==(const wiring_violation&) const = default;
};

// At most one violation a pin (the first rule it breaks, the harmful rules
// before those that wait on another pin), pin 1 first; empty when the
// wiring is sound. A pin with no roles is nc.
std::vector<wiring_violation> check_wiring(const socket_sources& sources, const socket_roles& roles);

// What the rules let pass but the user should hear of (a grid on GND under
// a live plate runs the tube without bias), in the same form; a pin at
// most once, pin 1 first.
std::vector<wiring_violation> wiring_warnings(const socket_sources& sources, const socket_roles& roles);

// Those of the findings that are of the kind, in their order.
std::vector<wiring_violation> findings_of(const std::vector<wiring_violation>& findings, finding_kind kind);

// "a heater", "the plate of section 2", "unused": what a pin is, as the
// violation texts say it.
std::string role_phrase(const pin_role& role);

// "pin 5", "pins 1 and 7", "pins 1, 4 and 7".
std::string pins_phrase(const std::vector<int>& pins);

// The tool's line: "pin 2 is a heater: HV1 there would destroy the tube",
// "pins 1 and 7 are a control grid: ...".
std::string violation_line(const wiring_violation& violation);

// The window's sentence: "Pin 4 of the 12AX7 is a heater: HV1 there would
// destroy the tube."; without a tube name "Pin 4 is a heater: ...".
std::string violation_sentence(const wiring_violation& violation, std::string_view tube);

}  // namespace vorlix
