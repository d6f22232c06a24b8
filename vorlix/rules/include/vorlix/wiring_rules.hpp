#pragma once

// What may go where on a tube: given the source of each socket pin and what
// each pin of the tube is for, the wirings that would harm the tube or the
// tester, and those that pass but deserve a word. The rules know roles, not
// voltages: whether HEATER1 and HEATER2 are set to the tube's heater
// voltage, how the heater supply is referred to GND, or whether the
// supplies are current-limited, no rule can see.

#include <optional>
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

// Which rule a finding breaks; its words come from the finding's fields.
enum class wiring_rule_id {
    high_voltage_on_heater,
    no_heater_supply,
    supply_on_internal_connection,
    supply_on_unused_pin,
    heater_supply_on_electrode,
    high_voltage_on_electrode,
    negative_supply_on_electrode,
    tap_across_both_supplies,
    tap_without_shared_ends,
    heater_unlit,
    screen_without_plate_voltage,
    screen_without_plate,
    suppressor_on_other_supply,
    grid_floats,
    electrode_on_two_sources,
    grid_without_bias,  // stays last
};

// What a rule holds an electrode against: the plate a screen waits for, the
// lit end of a heater.
struct other_electrode {
    pin_role role;
    std::vector<int> pins;        // those the rule names, in pin order
    source given = source::null;  // on the first of them

    bool operator==(const other_electrode&) const = default;
};

// One pin, or one electrode on several pins, whose source breaks a rule.
struct wiring_violation {
    wiring_rule_id rule = wiring_rule_id::high_voltage_on_heater;
    pin_role role;  // the electrode the rule is about
    // Every pin the finding is about, in pin order: the pin alone, or all
    // the pins of an electrode that the rule judges as a whole; never empty.
    std::vector<int> pins;
    // The source of each of pins, in their order.
    std::vector<source> sources;
    // The pin's source; an electrode's: the first of its pins' that is not NULL.
    source given = source::null;
    std::optional<other_electrode> other;
    finding_kind kind = finding_kind::harmful;

    int pin() const { return pins.front(); }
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

// The words of the findings' messages in one language: the patterns, with
// a "%s" for each value, go through text (English: unchanged), and roles
// are named from the role table in roles.
struct finding_words {
    language roles = language::english;
    std::string (*text)(const char* pattern) = nullptr;
};

// The patterns finding_words.text is given, so a catalogue can hold them.
std::vector<const char*> finding_patterns();

// "pin 5", "pins 1 and 7", "pins 1, 4 and 7".
std::string pins_phrase(const std::vector<int>& pins, const finding_words& words = {});

// The rule's words after "pin N is a heater: ", such as "HV1 there would
// destroy the tube".
std::string violation_reason(const wiring_violation& violation, const finding_words& words = {});

// The tool's line: "pin 2 is a heater: HV1 there would destroy the tube",
// "pins 1 and 7 are a control grid: ...".
std::string violation_line(const wiring_violation& violation);

// The window's sentence: "Pin 4 of the 12AX7 is a heater: HV1 there would
// destroy the tube."; without a tube name "Pin 4 is a heater: ...".
std::string violation_sentence(const wiring_violation& violation, std::string_view tube,
                               const finding_words& words = {});

}  // namespace vorlix
