#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlix {
namespace {

struct source_spelling {
    source value;
    const char* command_line;
    const char* box;
    int window_row;
};

// The window's rows put HTR2 above HTR1; the command line says NULL and NEGV
// where the box says NC and NV1.
const source_spelling spellings[] = {
    {source::null, "NULL", "NC", 0},         {source::hv1, "HV1", "HV1", 1},   {source::hv2, "HV2", "HV2", 2},
    {source::gnd, "GND", "GND", 3},          {source::negv, "NEGV", "NV1", 4}, {source::heater2, "HEATER2", "HTR2", 5},
    {source::heater1, "HEATER1", "HTR1", 6},
};

TEST(vocabulary, every_source_has_its_three_spellings) {
    std::set<int> rows;
    for (const auto& s : spellings) {
        SCOPED_TRACE(s.command_line);
        EXPECT_EQ(command_line_name(s.value), s.command_line);
        EXPECT_EQ(box_name(s.value), s.box);
        EXPECT_EQ(window_row(s.value), s.window_row);
        EXPECT_EQ(window_source_order.at(static_cast<std::size_t>(s.window_row)), s.value);
        EXPECT_EQ(window_row_source(s.window_row), s.value);
        EXPECT_EQ(parse_command_line_name(s.command_line), s.value);
        EXPECT_EQ(parse_box_name(s.box), s.value);
        rows.insert(s.window_row);
    }
    EXPECT_EQ(rows.size(), all_sources.size());
    EXPECT_EQ(pin_count, 12);
}

TEST(vocabulary, a_row_outside_the_window_has_no_source) {
    for (int row : {-1, 7, 100}) EXPECT_THROW(window_row_source(row), std::out_of_range) << row;
}

TEST(vocabulary, source_names_are_read_in_any_letter_case_and_each_spelling_only_where_it_belongs) {
    EXPECT_EQ(parse_command_line_name("heater1"), source::heater1);
    EXPECT_EQ(parse_command_line_name("NegV"), source::negv);
    EXPECT_EQ(parse_box_name("htr2"), source::heater2);
    EXPECT_EQ(parse_box_name("nc"), source::null);
    for (const char* box_only : {"NC", "NV1", "HTR1", "HTR2"})
        EXPECT_EQ(parse_command_line_name(box_only), std::nullopt) << box_only;
    for (const char* command_line_only : {"NULL", "NEGV", "HEATER1", "HEATER2"})
        EXPECT_EQ(parse_box_name(command_line_only), std::nullopt) << command_line_only;
    for (const char* nothing : {"", "HV", "HV12", "HV1 ", " GND", "HEATER"})
        EXPECT_EQ(parse_command_line_name(nothing), std::nullopt) << '"' << nothing << '"';
}

TEST(vocabulary, a_box_name_the_command_line_does_not_take_gets_the_name_to_write) {
    const std::pair<const char*, const char*> hinted[] = {
        {"NV1", "NV1 is the box's name for NEGV; the command line and setup files use NEGV"},
        {"htr1", "HTR1 is the box's name for HEATER1; the command line and setup files use HEATER1"},
        {"Htr2", "HTR2 is the box's name for HEATER2; the command line and setup files use HEATER2"},
        {"nc", "NC is the box's name for NULL; the command line and setup files use NULL"},
    };
    for (const auto& [name, hint] : hinted) EXPECT_EQ(box_name_hint(name), hint) << name;
    // Names the command line takes, box's spelling or not, and names of nothing.
    for (const char* none : {"HV1", "gnd", "NEGV", "NULL", "", "NV2", "NV1 "})
        EXPECT_EQ(box_name_hint(none), std::nullopt) << '"' << none << '"';
}

struct role_case {
    const char* text;
    pin_role role;
    const char* written;  // format_role's text
};

const role_case roles[] = {
    {"plate", {role_kind::plate, 1}, "plate"},
    {"plate:1", {role_kind::plate, 1}, "plate"},
    {"plate:2", {role_kind::plate, 2}, "plate:2"},
    {"grid:9", {role_kind::grid, 9}, "grid:9"},
    {"Screen", {role_kind::screen, 1}, "screen"},
    {"suppressor:3", {role_kind::suppressor, 3}, "suppressor:3"},
    {"cathode", {role_kind::cathode, 1}, "cathode"},
    {"HEATER", {role_kind::heater, 1}, "heater"},
    {"heater-tap", {role_kind::heater_tap, 1}, "heater-tap"},
    {"Filament", {role_kind::filament, 1}, "filament"},
    {"shield:2", {role_kind::shield, 2}, "shield:2"},
    {"ic", {role_kind::ic, 1}, "ic"},
    {"nc", {role_kind::nc, 1}, "nc"},
};

TEST(vocabulary, roles_are_read_with_their_section_and_written_back) {
    for (const auto& c : roles) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_role(c.text), c.role);
        EXPECT_EQ(format_role(c.role), c.written);
        EXPECT_EQ(parse_role(format_role(c.role)), c.role);
    }
}

struct bad_role {
    const char* text;
    const char* message;
};

const bad_role bad_roles[] = {
    {"anode",
     "unknown role \"anode\"; a role is one of plate, grid, screen, suppressor, cathode, heater, heater-tap, filament, "
     "shield, ic, nc, with a section number after a colon where the tube has several (plate:2)"},
    {"", "unknown role \"\""},
    {"heater_tap", "unknown role \"heater_tap\""},
    {"plate :2", "unknown role \"plate \""},
    {"plate:0", "\"plate:0\": the section must be a number from 1 to 9, as in plate:2"},
    {"plate:", "\"plate:\": the section must be"},
    {"grid:10", "\"grid:10\": the section must be"},
    {"grid:02", "\"grid:02\": the section must be"},
    {"grid:-1", "\"grid:-1\": the section must be"},
    {"grid:2:1", "\"grid:2:1\": the section must be"},
    {"ic:2", "\"ic:2\": ic belongs to no section"},
    {"nc:1", "\"nc:1\": nc belongs to no section"},
};

TEST(vocabulary, a_bad_role_says_whether_the_word_or_the_section_is_wrong) {
    for (const auto& c : bad_roles) {
        SCOPED_TRACE(c.text);
        try {
            parse_role(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const role_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
        }
    }
}

struct base_case {
    base_type base;
    const char* name;
    int pins;
};

const base_case bases[] = {
    {base_type::ux4, "UX4", 4},       {base_type::ux5, "UX5", 5},           {base_type::ux6, "UX6", 6},
    {base_type::b7g, "B7G", 7},       {base_type::noval, "noval", 9},       {base_type::octal, "octal", 8},
    {base_type::loctal, "loctal", 8}, {base_type::magnoval, "magnoval", 9},
};

TEST(vocabulary, every_base_has_its_name_and_pin_count) {
    for (const auto& c : bases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(base_name(c.base), c.name);
        EXPECT_EQ(base_pin_count(c.base), c.pins);
        EXPECT_EQ(parse_base(c.name), c.base);
        EXPECT_LE(c.pins, pin_count);
    }
    EXPECT_EQ(parse_base("NOVAL"), base_type::noval);
    EXPECT_EQ(parse_base("b7g"), base_type::b7g);
    for (const char* nothing : {"", "nonal", "UX7", "octal "}) EXPECT_EQ(parse_base(nothing), std::nullopt) << nothing;
    EXPECT_EQ(base_names_list(), "UX4, UX5, UX6, B7G, noval, octal, loctal, magnoval");
}

TEST(vocabulary, every_role_has_one_row_with_a_word_a_label_and_phrases_none_shared) {
    std::set<std::string_view> words, labels, phrases, german;
    for (const auto kind : all_role_kinds) {
        const auto& row = facts_of(kind);
        SCOPED_TRACE(row.word);
        EXPECT_EQ(row.kind, kind);
        EXPECT_EQ(parse_role(row.word), (pin_role{kind, 1}));
        for (auto text : {row.word, row.label, row.phrase, row.noun, row.german, row.german_noun})
            EXPECT_FALSE(text.empty());
        EXPECT_TRUE(words.insert(row.word).second);
        EXPECT_TRUE(labels.insert(row.label).second);
        EXPECT_TRUE(phrases.insert(row.phrase).second);
        EXPECT_TRUE(german.insert(row.german).second);
    }
    EXPECT_EQ(words.size(), role_kind_count);
    // A tetrode's first grid is numbered, which must not meet another label.
    EXPECT_FALSE(labels.contains("g1"));
}

// Roles as a file writes them: pin 1 first, an empty list for nc.
socket_roles roles_of(const std::vector<std::vector<std::string>>& pins) {
    socket_roles roles;
    for (std::size_t i = 0; i < pins.size(); ++i)
        for (const auto& word : pins[i]) roles.at(i).push_back(parse_role(word));
    return roles;
}

struct label_case {
    const char* what;
    socket_roles tube;
    std::vector<std::string> labels;  // pin 1 first
};

const label_case label_cases[] = {
    {"double triode: sections past the first in parentheses",
     roles_of({{"plate:2"},
               {"grid:2"},
               {"cathode:2"},
               {"heater"},
               {"heater"},
               {"plate"},
               {"grid"},
               {"cathode"},
               {"heater-tap"}}),
     {"p(2)", "g(2)", "k(2)", "h", "h", "p", "g", "k", "ht"}},
    {"pentode: the grids numbered, a pin with two roles joined",
     roles_of(
         {{"ic"}, {"grid"}, {"cathode", "suppressor"}, {"heater"}, {"heater"}, {}, {"plate"}, {"shield"}, {"screen"}}),
     {"ic", "g1", "k+g3", "h", "h", "nc", "p", "is", "g2"}},
    {"triode-pentode: g in the triode, g1 in the pentode section",
     roles_of({{"grid"},
               {"cathode"},
               {"grid:2"},
               {"heater"},
               {"heater"},
               {"plate:2"},
               {"screen:2"},
               {"plate"},
               {"cathode:2", "suppressor:2"}}),
     {"g", "k", "g1(2)", "h", "h", "p(2)", "g2(2)", "p", "k(2)+g3(2)"}},
    {"directly heated",
     roles_of({{"filament"}, {"plate"}, {"grid"}, {"filament"}, {"nc"}}),
     {"f", "p", "g", "f", "nc"}},
};

TEST(vocabulary, a_pin_is_labelled_by_its_roles_among_the_tubes_roles) {
    for (const auto& c : label_cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ(pin_label(c.tube, static_cast<int>(i + 1)), c.labels[i]) << "pin " << i + 1;
    }
}

TEST(vocabulary, a_role_is_phrased_in_english_and_german_with_its_section) {
    EXPECT_EQ(role_phrase({role_kind::heater, 1}), "a heater");
    EXPECT_EQ(role_phrase({role_kind::plate, 2}), "the plate of section 2");
    EXPECT_EQ(role_phrase({role_kind::plate, 2}, language::german), "die Anode von System 2");
    EXPECT_EQ(role_phrase({role_kind::grid, 1}, language::german), "ein Steuergitter");
    EXPECT_EQ(role_phrase({role_kind::nc, 1}), "unused");
}

}  // namespace
}  // namespace vorlix
