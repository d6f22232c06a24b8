#include "vorlix/vocabulary.hpp"

#include <algorithm>

namespace vorlix {

namespace {

using detail::source_table;

constexpr std::array<std::string_view, 11> role_words = {
    "plate", "grid", "screen", "suppressor", "cathode", "heater", "heater-tap", "filament", "shield", "ic", "nc"};

struct base_facts {
    std::string_view name;
    int pins;
};

constexpr std::array<base_facts, 8> base_table = {{
    {"UX4", 4},
    {"UX5", 5},
    {"UX6", 6},
    {"B7G", 7},
    {"noval", 9},
    {"octal", 8},
    {"loctal", 8},
    {"magnoval", 9},
}};

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::string joined(auto names) {
    std::string text;
    for (std::string_view name : names) text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

}  // namespace

int window_row(source value) {
    return static_cast<int>(std::find(window_source_order.begin(), window_source_order.end(), value) -
                            window_source_order.begin());
}

source window_row_source(int row) {
    if (row < 0 || row >= static_cast<int>(window_source_order.size()))
        throw std::out_of_range("no source has the window row " + std::to_string(row));
    return window_source_order[static_cast<std::size_t>(row)];
}

std::optional<source> parse_command_line_name(std::string_view name) {
    for (const auto& names : source_table)
        if (same_ignoring_case(name, names.command_line)) return names.value;
    return std::nullopt;
}

std::optional<source> parse_box_name(std::string_view name) {
    for (const auto& names : source_table)
        if (same_ignoring_case(name, names.box)) return names.value;
    return std::nullopt;
}

std::optional<std::string> box_name_hint(std::string_view name) {
    const auto value = parse_box_name(name);
    if (!value || parse_command_line_name(name)) return std::nullopt;
    const std::string box(box_name(*value));
    const std::string command_line(command_line_name(*value));
    return box + " is the box's name for " + command_line + "; the command line and setup files use " + command_line;
}

std::string_view role_word(role_kind kind) { return role_words.at(static_cast<std::size_t>(kind)); }

std::string format_role(const pin_role& role) {
    std::string text(role_word(role.kind));
    if (role.section != 1) text += ":" + std::to_string(role.section);
    return text;
}

pin_role parse_role(std::string_view text) {
    const auto colon = text.find(':');
    const auto word = text.substr(0, colon);
    const auto kind = std::find_if(role_words.begin(), role_words.end(),
                                   [&](std::string_view known) { return same_ignoring_case(word, known); });
    if (kind == role_words.end())
        throw role_error("unknown role \"" + std::string(word) + "\"; a role is one of " + role_words_list() +
                         ", with a section number after a colon where the tube has several (plate:2)");
    pin_role role{static_cast<role_kind>(kind - role_words.begin()), 1};
    if (colon == std::string_view::npos) return role;
    const auto section = text.substr(colon + 1);
    if (role.kind == role_kind::ic || role.kind == role_kind::nc)
        throw role_error("\"" + std::string(text) + "\": " + std::string(*kind) + " belongs to no section");
    if (section.size() != 1 || section[0] < '1' || section[0] > '0' + max_section)
        throw role_error("\"" + std::string(text) + "\": the section must be a number from 1 to " +
                         std::to_string(max_section) + ", as in " + std::string(*kind) + ":2");
    role.section = section[0] - '0';
    return role;
}

std::string_view base_name(base_type base) { return base_table.at(static_cast<std::size_t>(base)).name; }

int base_pin_count(base_type base) { return base_table.at(static_cast<std::size_t>(base)).pins; }

std::optional<base_type> parse_base(std::string_view name) {
    for (std::size_t i = 0; i < base_table.size(); ++i)
        if (same_ignoring_case(name, base_table[i].name)) return static_cast<base_type>(i);
    return std::nullopt;
}

std::string role_words_list() { return joined(role_words); }

std::string base_names_list() {
    std::array<std::string_view, base_table.size()> names;
    std::transform(base_table.begin(), base_table.end(), names.begin(), [](const base_facts& b) { return b.name; });
    return joined(names);
}

}  // namespace vorlix
