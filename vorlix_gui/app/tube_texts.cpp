#include "app/tube_texts.hpp"

#include <algorithm>
#include <string>

#include "environment/platform/translation.hpp"
#include "vorlix/filament_supply.hpp"
#include "vorlix/number_text.hpp"
#include "vorlix/wired_heater.hpp"

namespace vorlix_gui {

namespace {

// The widest label a pin number's column takes on one line: the pin
// label's width.
constexpr std::size_t column_letters = 5;

vorlix::language window_language() {
    return catalogue_language().starts_with("de") ? vorlix::language::german : vorlix::language::english;
}

std::string translated(const char* pattern) { return _(pattern); }

// "6.3", "12.6", "0.15"; German writes "6,3".
std::string number_text(double value) {
    return vorlix::number_text(value, window_language() == vorlix::language::german ? ',' : '.');
}

}  // namespace

std::string pin_role_label(const vorlix::socket_roles& tube, int pin) {
    std::string label = vorlix::pin_label(tube, pin);
    if (label.size() <= column_letters) return label;
    // As few lines as the column allows: a pin with three roles (a rectifier's
    // cathode on its heater) must not make the window taller than the screen.
    std::string lines;
    std::size_t line_start = 0;
    for (std::size_t at = 0; at <= label.size();) {
        const auto plus = std::min(label.find('+', at), label.size());
        const auto role = label.substr(at, plus - at);
        if (at > 0) {
            const bool fits = lines.size() - line_start + 1 + role.size() <= column_letters;
            lines += fits ? "+" : "\n";
            if (!fits) line_start = lines.size();
        }
        lines += role;
        at = plus + 1;
    }
    return lines;
}

std::string finding_sentence(const vorlix::wiring_violation& finding, const std::string& tube) {
    return vorlix::violation_sentence(finding, tube, {window_language(), translated});
}

std::string unused_pin_label() { return "-"; }

namespace {

bool is_filament_type(const vorlix::tube_setup& tube) { return tube.roles && vorlix::has_filament(*tube.roles); }

std::string filament_supply_sentence() {
    return _(
        "The plate current returns through the heater supply: it must be referred to GND (for example its "
        "HEATER2 side tied to ground), or the filament floats up toward the plate voltage");
}

}  // namespace

status_text tube_wired(const vorlix::tube_setup& tube) {
    const std::string name = tube.tube.value_or("?");
    const auto heater = vorlix::wired_heater(tube);
    std::string text;
    if (heater.volts && heater.amps)
        text = with_values(_("%s: set the heater supply to %s V (%s A)"),
                           {name, number_text(*heater.volts), number_text(*heater.amps)});
    else if (heater.volts)
        text = with_values(_("%s: set the heater supply to %s V"), {name, number_text(*heater.volts)});
    else
        text = with_values(_("%s: the heater supply is not given; set it from the data sheet"), {name});
    if (is_filament_type(tube)) text += ". " + filament_supply_sentence();
    // One paragraph: the line wraps, and a line break would cost a row.
    if (tube.notes) text += ". " + *tube.notes;
    return {text};
}

std::optional<double> heater_volts_to_confirm(const vorlix::tube_setup& tube) {
    return vorlix::wired_heater(tube).volts;
}

tk::question heater_question(const vorlix::tube_setup& tube, double volts) {
    tk::question asked;
    asked.title = tube.tube.value_or(_("Heater supply"));
    if (is_filament_type(tube)) {
        asked.message = with_values(_("Heater supply set to %s V and referred to GND?"), {number_text(volts)});
        asked.detail = filament_supply_sentence();
    } else {
        asked.message = with_values(_("Heater supply set to %s V?"), {number_text(volts)});
    }
    asked.answers = {_("Yes"), _("No")};
    asked.default_answer = 1;
    asked.closed_answer = 1;
    return asked;
}

status_text wiring_warned(const std::string& before, const std::string& warnings) {
    return {with_values(_("%s. Warning: %s"), {before, warnings}), status_tone::notice};
}

status_text wiring_missing(const std::string& before, const std::string& missing) {
    // TRANSLATORS: after the status line's text while a wiring is built
    // pin by pin with the outputs off; then the rules' sentences.
    return {with_values(_("%s. Still missing before Output enable: %s"), {before, missing}), status_tone::notice};
}

status_text wiring_put_on_nc(const std::string& before, const std::string& tube) {
    return {tube.empty() ? with_values(_("%s. The wiring was not complete: every pin was put on NC first."), {before})
                         : with_values(_("%s. The wiring of the %s was not complete: every pin was put on NC first."),
                                       {before, tube}),
            status_tone::notice};
}

std::string rules_off_title(const std::string& title) {
    // TRANSLATORS: after the window's title while a setup without roles is
    // loaded: no wiring rule checks the clicks.
    return with_values(_("%s (rules off)"), {title});
}

std::string rules_off_status(const std::string& status) {
    // TRANSLATORS: before the status line's text while a setup without
    // roles is loaded; "rules off" as in the title.
    return with_values(_("rules off: %s"), {status});
}

std::string no_tube_entry() { return _("no tube"); }

std::string chooser_entry(const vorlix::tube_setup& tube) {
    std::string entry = tube.tube.value_or("");
    if (!tube.aliases || tube.aliases->empty()) return entry;
    entry += " (";
    for (std::size_t i = 0; i < tube.aliases->size(); ++i) entry += (i ? ", " : "") + (*tube.aliases)[i];
    return entry + ")";
}

std::string chosen_name(std::string_view entry) {
    if (const auto bracket = entry.find(" ("); bracket != std::string_view::npos) entry = entry.substr(0, bracket);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    return std::string(entry);
}

}  // namespace vorlix_gui
