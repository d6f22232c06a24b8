#include "app/tube_texts.hpp"

#include <charconv>

#include "environment/platform/translation.hpp"
#include "vorlix/filament_supply.hpp"
#include "vorlix/wired_heater.hpp"

namespace vorlix_gui {

namespace {

std::string role_short_word(vorlix::role_kind kind) {
    switch (kind) {
        case vorlix::role_kind::plate:
            return _("plate");
        case vorlix::role_kind::grid:
            return _("grid");
        case vorlix::role_kind::screen:
            return _("g2");
        case vorlix::role_kind::suppressor:
            return _("g3");
        case vorlix::role_kind::cathode:
            return _("k");
        case vorlix::role_kind::heater:
            return _("heater");
        case vorlix::role_kind::heater_tap:
            return _("h.tap");
        case vorlix::role_kind::filament:
            return _("fil");
        case vorlix::role_kind::shield:
            return _("shield");
        case vorlix::role_kind::ic:
            return _("ic");
        case vorlix::role_kind::nc:
            return _("nc");
    }
    return {};
}

// "6.3", "12.6", "0.15": as the tube files write them, whatever the locale.
std::string number_text(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

}  // namespace

std::string pin_role_label(const vorlix::pin_roles& roles) {
    if (roles.empty()) return role_short_word(vorlix::role_kind::nc);
    std::string label;
    for (const auto& role : roles) {
        if (!label.empty()) label += '+';
        label += role_short_word(role.kind);
        // Section 1 goes unnumbered; the heater and ic belong to no section.
        if (role.section > 1) label += std::to_string(role.section);
    }
    return label;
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
