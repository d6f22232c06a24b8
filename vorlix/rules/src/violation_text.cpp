#include <array>
#include <string>
#include <string_view>

#include "vorlix/number_text.hpp"
#include "vorlix/wiring_rules.hpp"

namespace vorlix {

namespace {

// Marks a pattern for the window's message catalogue.
constexpr const char* N_(const char* pattern) { return pattern; }

// What fills a reason's "%s", in order.
enum class value {
    source,        // the finding's source
    word,          // the role's word (its noun in German)
    other_source,  // the source of the other electrode's first pin
    other_pins,    // the other electrode's pins
    each,          // each of the pins on a source with that source
};

struct reason_pattern {
    wiring_rule_id rule;
    const char* pattern;
    std::array<value, 4> values;
    std::size_t count;
};

// In the order of wiring_rule_id.
constexpr reason_pattern reasons[] = {
    {wiring_rule_id::high_voltage_on_heater, N_("%s there would destroy the tube"), {value::source}, 1},
    {wiring_rule_id::no_heater_supply,
     N_("%s there is no heater supply; a %s takes HEATER1, HEATER2 or NULL"),
     {value::source, value::word},
     2},
    {wiring_rule_id::supply_on_internal_connection,
     N_("%s there reaches whatever it is tied to inside; it takes only NULL"),
     {value::source},
     1},
    {wiring_rule_id::supply_on_unused_pin,
     N_("%s there goes to nothing in this tube; it takes only NULL"),
     {value::source},
     1},
    {wiring_rule_id::heater_supply_on_electrode,
     N_("%s there drives it from a heater supply; HEATER1 and HEATER2 go only to heater pins"),
     {value::source},
     1},
    {wiring_rule_id::high_voltage_on_electrode,
     N_("%s there would destroy the tube; high voltage goes only to a plate, screen or suppressor"),
     {value::source},
     1},
    {wiring_rule_id::negative_supply_on_electrode,
     N_("%s there takes it below ground; NEGV goes only to a control grid or suppressor"),
     {value::source},
     1},
    {wiring_rule_id::tap_across_both_supplies,
     N_("%s there puts half the heater at double voltage"),
     {value::source},
     1},
    {wiring_rule_id::tap_without_shared_ends,
     N_("%s there needs both heater ends on the other heater supply"),
     {value::source},
     1},
    {wiring_rule_id::heater_unlit,
     N_("%s there leaves the %s unlit with %s on %s; its ends take HEATER1 and HEATER2"),
     {value::source, value::word, value::other_source, value::other_pins},
     4},
    {wiring_rule_id::screen_without_plate_voltage,
     N_("%s there burns it while its plate, %s, has no high voltage"),
     {value::source, value::other_pins},
     2},
    {wiring_rule_id::screen_without_plate,
     N_("%s there burns it: its section of the tube has no plate"),
     {value::source},
     1},
    {wiring_rule_id::suppressor_on_other_supply,
     N_("%s there while its plate, %s, has %s; a suppressor takes high voltage only from its plate's supply"),
     {value::source, value::other_pins, value::other_source},
     3},
    {wiring_rule_id::grid_floats,
     N_("it floats while its plate, %s, has %s; put it on NEGV"),
     {value::other_pins, value::other_source},
     2},
    {wiring_rule_id::electrode_on_two_sources,
     N_("%s meet inside the tube; the pins of one electrode take one source"),
     {value::each},
     1},
    {wiring_rule_id::grid_without_bias,
     N_("%s there leaves it without bias while its plate, %s, has %s; the plate current may pass the tube's "
        "ratings (NEGV biases it)"),
     {value::source, value::other_pins, value::other_source},
     3},
};

constexpr const char* one_pin = N_("pin %s");
constexpr const char* several_pins = N_("pins %s");
// TRANSLATORS: between the last two of a list of pins: "pins 1, 4 and 7".
constexpr const char* last_of_list = N_(" and ");
// TRANSLATORS: one of an electrode's pins with its source: "NEGV on pin 1".
constexpr const char* source_on_pin = N_("%s on pin %s");
constexpr const char* sentence_one = N_("Pin %s is %s: %s.");
constexpr const char* sentence_several = N_("Pins %s are %s: %s.");
// TRANSLATORS: the pin, the tube's name, what the pin is, the rule's words.
constexpr const char* sentence_one_of = N_("Pin %s of the %s is %s: %s.");
constexpr const char* sentence_several_of = N_("Pins %s of the %s are %s: %s.");

std::string said(const finding_words& words, const char* pattern) {
    return words.text ? words.text(pattern) : std::string(pattern);
}

// "1, 4 and 7".
std::string listed(const std::vector<std::string>& items, const finding_words& words) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += i + 1 == items.size() ? said(words, last_of_list) : ", ";
        text += items[i];
    }
    return text;
}

std::string numbers(const std::vector<int>& pins, const finding_words& words) {
    std::vector<std::string> items;
    for (int pin : pins) items.push_back(std::to_string(pin));
    return listed(items, words);
}

std::string name_of(source value) { return std::string(command_line_name(value)); }

std::string value_text(value wanted, const wiring_violation& violation, const finding_words& words) {
    switch (wanted) {
        case value::source:
            return name_of(violation.given);
        case value::word:
            return std::string(words.roles == language::german ? facts_of(violation.role.kind).german_noun
                                                               : role_word(violation.role.kind));
        case value::other_source:
            return violation.other ? name_of(violation.other->given) : std::string();
        case value::other_pins:
            return violation.other ? pins_phrase(violation.other->pins, words) : std::string();
        case value::each: {
            std::vector<std::string> items;
            for (std::size_t i = 0; i < violation.pins.size(); ++i)
                if (violation.sources[i] != source::null)
                    items.push_back(with_values(said(words, source_on_pin),
                                                {name_of(violation.sources[i]), std::to_string(violation.pins[i])}));
            return listed(items, words);
        }
    }
    return {};
}

constexpr bool every_rule_has_its_pattern() {
    for (std::size_t i = 0; i < std::size(reasons); ++i)
        if (reasons[i].rule != static_cast<wiring_rule_id>(i)) return false;
    return std::size(reasons) == static_cast<std::size_t>(wiring_rule_id::grid_without_bias) + 1;
}
static_assert(every_rule_has_its_pattern(), "reasons holds one pattern for each rule, in its order");

}  // namespace

std::vector<const char*> finding_patterns() {
    std::vector<const char*> patterns;
    for (const auto& reason : reasons) patterns.push_back(reason.pattern);
    for (const char* pattern : {one_pin, several_pins, last_of_list, source_on_pin, sentence_one, sentence_several,
                                sentence_one_of, sentence_several_of})
        patterns.push_back(pattern);
    return patterns;
}

std::string pins_phrase(const std::vector<int>& pins, const finding_words& words) {
    return with_values(said(words, pins.size() > 1 ? several_pins : one_pin), {numbers(pins, words)});
}

std::string violation_reason(const wiring_violation& violation, const finding_words& words) {
    const auto& reason = reasons[static_cast<std::size_t>(violation.rule)];
    std::vector<std::string> values;
    for (std::size_t i = 0; i < reason.count; ++i) values.push_back(value_text(reason.values[i], violation, words));
    return with_values(said(words, reason.pattern), values);
}

std::string violation_line(const wiring_violation& violation) {
    return pins_phrase(violation.pins) + (violation.pins.size() > 1 ? " are " : " is ") + role_phrase(violation.role) +
           ": " + violation_reason(violation);
}

std::string violation_sentence(const wiring_violation& violation, std::string_view tube, const finding_words& words) {
    const bool several = violation.pins.size() > 1;
    const std::string what = role_phrase(violation.role, words.roles);
    const std::string pins = numbers(violation.pins, words);
    if (tube.empty())
        return with_values(said(words, several ? sentence_several : sentence_one),
                           {pins, what, violation_reason(violation, words)});
    return with_values(said(words, several ? sentence_several_of : sentence_one_of),
                       {pins, std::string(tube), what, violation_reason(violation, words)});
}

}  // namespace vorlix
