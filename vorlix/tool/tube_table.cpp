#include "tube_table.hpp"

#include <algorithm>

#include "vorlix/filament_supply.hpp"
#include "vorlix/text.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix {

namespace {

std::string roles_text(const tube_setup& setup, int pin) {
    const int base_pins = setup.base ? base_pin_count(*setup.base) : pin_count;
    if (pin > base_pins) return "-";
    if (!setup.roles) return "";
    return pin_label(*setup.roles, pin);
}

std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

std::string aliases_text(const tube_setup& setup, const char* separator = ",") {
    if (!setup.aliases || setup.aliases->empty()) return "-";
    std::string text;
    for (const auto& alias : *setup.aliases) text += (text.empty() ? "" : separator) + alias;
    return text;
}

}  // namespace

std::string heater_text(const tube_setup& setup) { return heater_text(wired_heater(setup)); }

std::string origin_note(const library_tube& tube) {
    if (!tube.user_file) return {};
    return tube.replaces_shipped ? "(user file, in place of the shipped one)" : "(user file)";
}

void print_tube_card(const tube_setup& setup, std::ostream& out, const std::string& origin) {
    out << "Tube: " << setup.tube.value_or("?");
    if (setup.aliases && !setup.aliases->empty()) out << " (" << aliases_text(setup, ", ") << ")";
    if (setup.description) out << ", " << *setup.description;
    if (!origin.empty()) out << ' ' << origin;
    out << '\n';
    if (setup.base) out << "Base: " << base_name(*setup.base) << '\n';
    std::size_t role_width = 4;
    for (int pin = 1; pin <= pin_count; ++pin) role_width = std::max(role_width, roles_text(setup, pin).size());
    out << "Pin  " << padded("Role", role_width) << "  Source\n";
    for (int pin = 1; pin <= pin_count; ++pin) {
        out << (pin < 10 ? " " : "") << pin << "   " << padded(roles_text(setup, pin), role_width) << "  "
            << command_line_name(setup.pins[static_cast<std::size_t>(pin - 1)]) << '\n';
    }
    if (setup.notes) out << "Notes: " << *setup.notes << '\n';
    const auto heater = heater_text(setup);
    const bool figures_given =
        setup.heater_volts || setup.heater_amps || setup.parallel_heater_volts || setup.parallel_heater_amps;
    // A tapped heater that these pins leave off or half wired has no figure of its own.
    out << "Heater: "
        << (!heater.empty() ? heater
            : figures_given ? "not lit in series or in parallel"
                            : "not given")
        << '\n';
    if (setup.roles && has_filament(*setup.roles)) out << "Filament: " << filament_supply_note << '\n';
}

void print_tube_list(const std::vector<const library_tube*>& tubes, std::ostream& out) {
    std::size_t name_width = 0;
    std::size_t aliases_width = 0;
    std::size_t base_width = 0;
    std::size_t heater_width = 1;
    for (const auto* tube : tubes) {
        heater_width = std::max(heater_width, heater_text(tube->setup).size());
        name_width = std::max(name_width, tube->setup.tube->size());
        aliases_width = std::max(aliases_width, aliases_text(tube->setup).size());
        base_width = std::max(base_width, tube->setup.base ? base_name(*tube->setup.base).size() : 1);
    }
    for (const auto* tube : tubes) {
        const auto& setup = tube->setup;
        std::string line = padded(*setup.tube, name_width) + "  " + padded(aliases_text(setup), aliases_width) + "  " +
                           padded(setup.base ? std::string(base_name(*setup.base)) : "-", base_width) + "  " +
                           padded(heater_text(setup).empty() ? "-" : heater_text(setup), heater_width);
        if (tube->user_file) line += "  " + origin_note(*tube);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
    out.flush();
}

int list_tubes(const tube_catalogue& tubes, const std::string& pattern, const std::string& prog, std::ostream& out,
               std::ostream& err) {
    try {
        print_tube_list(tubes.library().list(pattern), out);
        return 0;
    } catch (const setup_error& error) {
        err << prog << ": error: " << one_line(error.what()) << std::endl;
        return 2;
    }
}

}  // namespace vorlix
