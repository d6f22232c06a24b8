#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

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

}  // namespace
}  // namespace vorlix
