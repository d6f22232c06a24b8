#include "vorlix/vocabulary.hpp"

#include <algorithm>

#include "vorlix/text.hpp"

namespace vorlix {

namespace {

using detail::source_table;

constexpr std::array<std::string_view, role_kind_count> role_words = [] {
    std::array<std::string_view, role_kind_count> words;
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = role_table[i].word;
    return words;
}();

bool without_section(role_kind kind) { return kind == role_kind::ic || kind == role_kind::nc; }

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

bool same_ignoring_case(std::string_view a, std::string_view b) { return same_ignoring_ascii_case(a, b); }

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

std::string role_label(const pin_role& role, const socket_roles& tube) {
    std::string label(facts_of(role.kind).label);
    if (role.kind == role_kind::grid) {
        const auto more_grids = [&](const pin_role& other) {
            return (other.kind == role_kind::screen || other.kind == role_kind::suppressor) &&
                   other.section == role.section;
        };
        for (const auto& roles : tube)
            if (std::any_of(roles.begin(), roles.end(), more_grids)) {
                label += "1";
                break;
            }
    }
    if (role.section != 1 && !without_section(role.kind)) label += "(" + std::to_string(role.section) + ")";
    return label;
}

std::string pin_label(const socket_roles& tube, int pin) {
    const auto& roles = tube.at(static_cast<std::size_t>(pin - 1));
    if (roles.empty()) return std::string(facts_of(role_kind::nc).label);
    std::string label;
    for (const auto& role : roles) label += (label.empty() ? "" : "+") + role_label(role, tube);
    return label;
}

std::string role_phrase(const pin_role& role, language in) {
    const auto& facts = facts_of(role.kind);
    const bool german = in == language::german;
    if (role.section == 1 || without_section(role.kind)) return std::string(german ? facts.german : facts.phrase);
    const auto number = std::to_string(role.section);
    if (german) return std::string(facts.german_noun) + " von System " + number;
    return "the " + std::string(facts.noun) + " of section " + number;
}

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
    if (without_section(role.kind))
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
