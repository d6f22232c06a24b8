#pragma once

// The words every part of vorlix shares: the socket's pins, the box's
// sources under their three spellings, what a pin of a tube is for, and the
// tube bases. Nothing here talks to a box or reads a file.

#include <array>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix {

inline constexpr int pin_count = 12;

// What the box can connect a pin to.
enum class source { null, hv1, hv2, gnd, negv, heater1, heater2 };

inline constexpr std::array<source, 7> all_sources = {source::null, source::hv1,     source::hv2,    source::gnd,
                                                      source::negv, source::heater1, source::heater2};

// The window's matrix rows, top to bottom; a row's position is the value of
// its radio buttons, so HEATER2 comes before HEATER1 as it always has.
inline constexpr std::array<source, 7> window_source_order = {
    source::null, source::hv1, source::hv2, source::gnd, source::negv, source::heater2, source::heater1};

namespace detail {

struct source_names {
    source value;
    std::string_view command_line;
    std::string_view box;
};

// In the order of the enum. "NULL" and "NV1" and the other names are what
// existing setup files, scripts and the box's firmware use: fixed by
// compatibility.
inline constexpr std::array<source_names, 7> source_table = {{
    {source::null, "NULL", "NC"},
    {source::hv1, "HV1", "HV1"},
    {source::hv2, "HV2", "HV2"},
    {source::gnd, "GND", "GND"},
    {source::negv, "NEGV", "NV1"},
    {source::heater1, "HEATER1", "HTR1"},
    {source::heater2, "HEATER2", "HTR2"},
}};

}  // namespace detail

// The names of the command line and setup files: NULL, HV1, HV2, GND, NEGV,
// HEATER1, HEATER2.
constexpr std::string_view command_line_name(source value) {
    return detail::source_table.at(static_cast<std::size_t>(value)).command_line;
}
// The names the box speaks and the window shows: NC, HV1, HV2, GND, NV1,
// HTR1, HTR2.
constexpr std::string_view box_name(source value) {
    return detail::source_table.at(static_cast<std::size_t>(value)).box;
}
// The row of the source in window_source_order.
int window_row(source value);
// The source of a row of window_source_order, the value of a pin's radio
// buttons. Throws std::out_of_range for a row that is none.
source window_row_source(int row);

// Any letter case; nothing for a name that is not one. The box's names are
// not command-line names (NV1 is not accepted here), so callers can tell a
// user which spelling they met.
std::optional<source> parse_command_line_name(std::string_view name);
// Any letter case, as the box's names (NC, NV1, HTR1, ...).
std::optional<source> parse_box_name(std::string_view name);
// For a box's name that the command line does not take (NC, NV1, HTR1,
// HTR2, in any letter case), which name to write instead: "NV1 is the box's
// name for NEGV; the command line and setup files use NEGV". The window
// shows the box's names, so users type them. Nothing for any other name.
std::optional<std::string> box_name_hint(std::string_view name);

// What a pin of a tube is for. A filament is the heater of a directly
// heated tube or rectifier, and its cathode as well. nc stays last.
enum class role_kind { plate, grid, screen, suppressor, cathode, heater, heater_tap, filament, shield, ic, nc };

inline constexpr std::size_t role_kind_count = static_cast<std::size_t>(role_kind::nc) + 1;

// Which rules a role follows: a heater's, an electrode's, or neither (a pin
// that must stay open).
enum class role_group { electrode, heater, neither };

// The languages the role table speaks besides the files' words.
enum class language { english, german };

struct role_facts {
    role_kind kind;
    std::string_view word;         // in files: "heater-tap", "plate:2" for section 2
    std::string_view label;        // on the card and the pin numbers: "ht", "p(2)"
    std::string_view phrase;       // "a heater tap"
    std::string_view noun;         // "heater tap": "the heater tap of section 2"
    std::string_view german;       // "eine Heizfadenanzapfung"
    std::string_view german_noun;  // "die Heizfadenanzapfung": "... von System 2"
    role_group group;
};

// One row a role, in the order of role_kind. A tetrode's or pentode's grid
// is labelled g1 (role_label).
inline constexpr std::array<role_facts, role_kind_count> role_table = {{
    {role_kind::plate, "plate", "p", "a plate", "plate", "eine Anode", "die Anode", role_group::electrode},
    {role_kind::grid, "grid", "g", "a control grid", "control grid", "ein Steuergitter", "das Steuergitter",
     role_group::electrode},
    {role_kind::screen, "screen", "g2", "a screen grid", "screen grid", "ein Schirmgitter", "das Schirmgitter",
     role_group::electrode},
    {role_kind::suppressor, "suppressor", "g3", "a suppressor grid", "suppressor grid", "ein Bremsgitter",
     "das Bremsgitter", role_group::electrode},
    {role_kind::cathode, "cathode", "k", "a cathode", "cathode", "eine Kathode", "die Kathode", role_group::electrode},
    {role_kind::heater, "heater", "h", "a heater", "heater", "ein Heizfaden", "der Heizfaden", role_group::heater},
    {role_kind::heater_tap, "heater-tap", "ht", "a heater tap", "heater tap", "eine Heizfadenanzapfung",
     "die Heizfadenanzapfung", role_group::heater},
    {role_kind::filament, "filament", "f", "a filament", "filament", "eine direkt geheizte Kathode",
     "die direkt geheizte Kathode", role_group::heater},
    {role_kind::shield, "shield", "is", "an internal shield", "internal shield", "eine innere Abschirmung",
     "die innere Abschirmung", role_group::electrode},
    {role_kind::ic, "ic", "ic", "an internal connection", "internal connection", "ein interner Anschluss",
     "der interne Anschluss", role_group::neither},
    {role_kind::nc, "nc", "nc", "unused", "unused", "unbenutzt", "unbenutzt", role_group::neither},
}};

constexpr bool every_role_has_its_row() {
    for (std::size_t i = 0; i < role_table.size(); ++i)
        if (role_table[i].kind != static_cast<role_kind>(i)) return false;
    return true;
}
static_assert(every_role_has_its_row(), "role_table holds one row for each role_kind, in its order");

constexpr const role_facts& facts_of(role_kind kind) { return role_table.at(static_cast<std::size_t>(kind)); }

inline constexpr std::array<role_kind, role_kind_count> all_role_kinds = [] {
    std::array<role_kind, role_kind_count> kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i) kinds[i] = role_table[i].kind;
    return kinds;
}();

// A role of one section of the tube: "plate:2" is the plate of section 2.
// ic and nc belong to no section and keep section 1.
struct pin_role {
    role_kind kind = role_kind::nc;
    int section = 1;

    bool operator==(const pin_role&) const = default;
    auto operator<=>(const pin_role&) const = default;
};

inline constexpr int max_section = 9;

// The roles of one pin; empty means nc.
using pin_roles = std::vector<pin_role>;
// Pin 1 first.
using socket_roles = std::array<pin_roles, pin_count>;
using socket_sources = std::array<source, pin_count>;

// "plate", "heater-tap", ...
constexpr std::string_view role_word(role_kind kind) { return facts_of(kind).word; }
// "plate" for section 1, "plate:2" otherwise; parse_role reads it back.
std::string format_role(const pin_role& role);

// A role word that is not one, or a section that is not 1 to max_section.
// The text says which and how it is written.
class role_error : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// "plate", "plate:2", "heater-tap" in any letter case. Throws role_error,
// whose text tells a bad word from a bad section.
pin_role parse_role(std::string_view text);

// The role's label among the tube's roles: "p", "g", "ht", "k(2)" for a
// section past the first; a grid is "g1" in a section that also has a
// screen or suppressor grid. ic and nc carry no section.
std::string role_label(const pin_role& role, const socket_roles& tube);
// The labels of the pin's roles (pin 1 to pin_count) joined with "+":
// "k+g3", "nc" for a pin without roles.
std::string pin_label(const socket_roles& tube, int pin);

// "a heater", "the plate of section 2", "unused"; in German "ein
// Heizfaden", "die Anode von System 2".
std::string role_phrase(const pin_role& role, language in = language::english);

// The base a tube type is made on.
enum class base_type { ux4, ux5, ux6, b7g, noval, octal, loctal, magnoval };

inline constexpr std::array<base_type, 8> all_base_types = {base_type::ux4,    base_type::ux5,     base_type::ux6,
                                                            base_type::b7g,    base_type::noval,   base_type::octal,
                                                            base_type::loctal, base_type::magnoval};

// "UX4", "B7G", "noval", ...
std::string_view base_name(base_type base);
// The pins a socket of the base has; box pin N is base pin N.
int base_pin_count(base_type base);
// Any letter case; nothing for a name that is no base.
std::optional<base_type> parse_base(std::string_view name);

// For messages that say what is accepted.
std::string role_words_list();  // "plate, grid, ..., nc"
std::string base_names_list();  // "UX4, UX5, ..., magnoval"

}  // namespace vorlix
