#include "vorlix/library_agreement.hpp"

#include <algorithm>
#include <system_error>

#include "vorlix/heater_wiring.hpp"
#include "vorlix/number_text.hpp"
#include "vorlix/wired_heater.hpp"
#include "vorlix/wiring_rules.hpp"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

// The role words that name a tube's heater, whichever a file uses.
bool is_heater_word(role_kind kind) { return kind == role_kind::heater || kind == role_kind::filament; }

// The role as the comparison sees it: every word for one electrode is one.
pin_role electrode_of(pin_role role) {
    if (is_heater_word(role.kind)) role.kind = role_kind::heater;
    return role;
}

// Its roles as the comparison sees them, in order; nc is no role.
std::vector<pin_role> electrodes_of(const pin_roles& roles) {
    std::vector<pin_role> electrodes;
    for (const auto& role : roles)
        if (role.kind != role_kind::nc) electrodes.push_back(electrode_of(role));
    std::sort(electrodes.begin(), electrodes.end());
    return electrodes;
}

// "a heater", "the cathode of section 2 and the suppressor grid of section
// 2", "unused".
std::string phrase_of(const pin_roles& roles) {
    std::string text;
    for (const auto& role : roles) {
        if (role.kind == role_kind::nc) continue;
        text += (text.empty() ? "" : " and ") + role_phrase(role);
    }
    return text.empty() ? role_phrase(pin_role{}) : text;
}

std::vector<std::string> labelled(const std::string& label, const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    for (const auto& line : lines) result.push_back(label + ": " + line);
    return result;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// "heater_volts = 6.3 is", "heater_volts = 12.6 and heater_amps = 0.15
// are": the keys a file gives a wiring's figures under.
std::string given_text(const tube_setup& file, heater_wiring wiring, const heater_figures& given) {
    const bool parallel_pair =
        wiring == heater_wiring::parallel && (file.parallel_heater_volts || file.parallel_heater_amps);
    const std::string prefix = parallel_pair ? "parallel_" : "";
    std::string text;
    if (given.volts) text = prefix + "heater_volts = " + number_text(*given.volts);
    if (given.amps) text += (text.empty() ? "" : " and ") + prefix + "heater_amps = " + number_text(*given.amps);
    return text + (given.volts && given.amps ? " are" : " is");
}

bool differ(const std::optional<double>& given, const std::optional<double>& made) {
    return given && made && *given != *made;
}

bool same_folder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    return fs::equivalent(a, b, error) && !error;
}

}  // namespace

library_disagreement::library_disagreement(const std::string& label, const std::vector<std::string>& differences)
    : library_disagreement(labelled(label, differences)) {}

library_disagreement::library_disagreement(std::vector<std::string> lines)
    : setup_error(joined(lines)), lines_(std::move(lines)) {}

bool same_electrode(const pin_role& a, const pin_role& b) { return electrode_of(a) == electrode_of(b); }

std::vector<std::string> role_differences(const socket_roles& file, const library_tube& type) {
    std::vector<std::string> lines;
    if (!type.setup.roles) return lines;
    const auto& library = *type.setup.roles;
    for (std::size_t pin = 0; pin < file.size(); ++pin) {
        if (electrodes_of(file[pin]) == electrodes_of(library[pin])) continue;
        const std::string file_phrase = phrase_of(file[pin]);
        lines.push_back("pin " + std::to_string(pin + 1) + " is " + phrase_of(library[pin]) + " in the library's " +
                        type.setup.tube.value_or("?") + "; this file " +
                        (electrodes_of(file[pin]).empty() ? "leaves it unused" : "calls it " + file_phrase));
    }
    return lines;
}

std::vector<std::string> heater_differences(const tube_setup& file, const library_tube& type) {
    std::vector<std::string> lines;
    const auto& library = type.setup;
    if (!library.roles || !has_heater_tap(*library.roles)) return lines;
    const std::string name = library.tube.value_or("?");
    const auto pins_make = tapped_heater_wiring(file.pins, *library.roles);
    for (const auto wiring : {heater_wiring::series, heater_wiring::parallel}) {
        const heater_figures given = figures_for(file, wiring);
        const heater_figures made = figures_for(library, wiring);
        // Only the figures that differ are named.
        const heater_figures wrong{differ(given.volts, made.volts) ? given.volts : std::nullopt,
                                   differ(given.amps, made.amps) ? given.amps : std::nullopt};
        if (wrong == heater_figures{}) continue;
        const std::string phrase = heater_wiring_phrase(wiring, *library.roles);
        if (pins_make == wiring)
            lines.push_back(given_text(file, wiring, wrong) + " not what its pins make: they wire the library's " +
                            name + " heater " + phrase + ", for " + heater_text(made));
        else
            lines.push_back(given_text(file, wiring, wrong) + " not what the library's " + name + " heater takes " +
                            phrase + ": " + heater_text(made));
    }
    return lines;
}

bool in_library_folders(const fs::path& file, const tube_folders& folders) {
    std::error_code error;
    const auto folder = fs::absolute(file, error).parent_path();
    if (error) return false;
    return same_folder(folder, folders.shipped) || (folders.user && same_folder(folder, *folders.user));
}

void check_agrees_with_library(const tube_setup& setup, const fs::path& file, const std::string& label,
                               const tube_folders& folders, const library_type_finder& find) {
    if (!setup.roles || !setup.tube || in_library_folders(file, folders)) return;
    const auto type = find(*setup.tube);
    if (!type) return;
    auto differences = role_differences(*setup.roles, *type);
    // The heater's figures are the type's only where the roles are.
    if (differences.empty()) differences = heater_differences(setup, *type);
    if (!differences.empty()) throw library_disagreement(label, differences);
}

}  // namespace vorlix
