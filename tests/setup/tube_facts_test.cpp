#include <gtest/gtest.h>

#include <string>

#include "vorlix/tube_setup.hpp"

namespace vorlix {
namespace {

const std::string twelve_ax7 =
    "tube = \"12AX7\"\n"
    "description = \"High-mu double triode\"\n"
    "aliases = [\"ECC83\", \"7025\"]\n"
    "base = \"noval\"\n"
    "basing = \"9A\"\n"
    "heater_volts = 12.6\n"
    "heater_amps = 0.15\n"
    "heater_amps_max = 0.165\n"
    "sources = [\n"
    "  \"RCA, 12AX7 data sheet, 1959\",\n"
    "  \"Mullard, ECC83 data sheet, 1957\",\n"
    "]\n"
    "notes = \"Heater in series; pin 9 stays open.\"\n"
    "\n"
    "[pins]\n"
    "1 = \"HV1\"\n"
    "4 = \"heater1\"\n"
    "\n"
    "[roles]\n"
    "1 = \"plate:2\"\n"
    "3 = [\"cathode:2\", \"Suppressor:2\"]\n"
    "4 = \"heater\"\n"
    "10 = \"nc\"\n";

TEST(tube_facts, a_file_with_every_fact_and_roles_reads_them_all) {
    const auto setup = parse_setup(twelve_ax7, "12AX7.toml");
    EXPECT_EQ(setup.aliases, (std::vector<std::string>{"ECC83", "7025"}));
    EXPECT_EQ(setup.base, base_type::noval);
    EXPECT_EQ(setup.heater_volts, 12.6);
    EXPECT_EQ(setup.basing, "9A");
    EXPECT_EQ(setup.heater_amps, 0.15);
    EXPECT_EQ(setup.heater_amps_max, 0.165);
    EXPECT_EQ(setup.sources,
              (std::vector<std::string>{"RCA, 12AX7 data sheet, 1959", "Mullard, ECC83 data sheet, 1957"}));
    EXPECT_EQ(setup.notes, "Heater in series; pin 9 stays open.");
    EXPECT_EQ(setup.pins[3], source::heater1);
    ASSERT_TRUE(setup.roles);
    socket_roles roles;
    roles[0] = {{role_kind::plate, 2}};
    roles[2] = {{role_kind::cathode, 2}, {role_kind::suppressor, 2}};
    roles[3] = {{role_kind::heater, 1}};
    roles[9] = {{role_kind::nc, 1}};
    EXPECT_EQ(*setup.roles, roles) << "pins left out have no roles";
}

TEST(tube_facts, a_file_of_today_has_none_of_them) {
    const auto setup = parse_setup("tube = \"6SN7\"\n[pins]\n2 = \"HV1\"\n", "6SN7.toml");
    EXPECT_FALSE(setup.aliases || setup.base || setup.basing || setup.heater_volts || setup.heater_amps ||
                 setup.heater_amps_max || setup.sources || setup.notes || setup.roles);
    tube_setup same;
    same.tube = "6SN7";
    same.pins[1] = source::hv1;
    EXPECT_EQ(setup, same);
}

TEST(tube_facts, whole_numbers_empty_lists_and_an_empty_role_table_are_kept_as_given) {
    const auto setup = parse_setup("heater_volts = 5\naliases = []\nbase = \"OCTAL\"\n[pins]\n[roles]\n", "x.toml");
    EXPECT_EQ(setup.heater_volts, 5.0);
    EXPECT_EQ(setup.aliases, std::vector<std::string>{});
    EXPECT_EQ(setup.base, base_type::octal);
    EXPECT_EQ(setup.roles, socket_roles{});
}

TEST(tube_facts, format_writes_the_facts_and_roles_back_and_reads_the_same) {
    const auto setup = parse_setup(twelve_ax7, "12AX7.toml");
    const auto text = format_setup(setup);
    EXPECT_EQ(parse_setup(text, "again.toml"), setup);
    EXPECT_NE(text.find("aliases = [\"ECC83\", \"7025\"]\nbase = \"noval\"\nbasing = \"9A\"\nheater_volts = 12.6\n"
                        "heater_amps = 0.15\nheater_amps_max = 0.165\n"
                        "sources = [\n  \"RCA, 12AX7 data sheet, 1959\",\n  \"Mullard, ECC83 data sheet, 1957\",\n]\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n[roles]\n1  = \"plate:2\"\n3  = [\"cathode:2\", \"suppressor:2\"]\n4  = \"heater\"\n"
                        "10 = \"nc\"\n"),
              std::string::npos)
        << text;
    for (const char* text_of_today : {"[pins]\n", "tube = \"6SN7\"\n[pins]\n1 = \"GND\"\n"}) {
        const auto today = parse_setup(text_of_today, "today.toml");
        const auto written = format_setup(today);
        EXPECT_EQ(written.find("[roles]"), std::string::npos);
        EXPECT_EQ(written.find("base"), std::string::npos);
        EXPECT_EQ(parse_setup(written, "again.toml"), today);
    }
    auto whole = parse_setup("heater_volts = 5\naliases = []\n[pins]\n[roles]\n", "x.toml");
    EXPECT_NE(format_setup(whole).find("aliases = []\nheater_volts = 5.0\n"), std::string::npos);
    EXPECT_EQ(parse_setup(format_setup(whole), "again.toml"), whole);
}

TEST(tube_facts, a_tapped_heater_keeps_its_parallel_figures_beside_the_series_ones) {
    const std::string text =
        "heater_volts = 12.6\nheater_amps = 0.15\nparallel_heater_volts = 6.3\nparallel_heater_amps = 0.3\n"
        "[pins]\n[roles]\n4 = \"heater\"\n5 = \"heater\"\n9 = \"heater-tap\"\n";
    const auto setup = parse_setup(text, "12AX7.toml");
    EXPECT_EQ(setup.heater_volts, 12.6);
    EXPECT_EQ(setup.parallel_heater_volts, 6.3);
    EXPECT_EQ(setup.parallel_heater_amps, 0.3);
    const auto written = format_setup(setup);
    EXPECT_NE(written.find("heater_amps = 0.15\nparallel_heater_volts = 6.3\nparallel_heater_amps = 0.3\n"),
              std::string::npos)
        << written;
    EXPECT_EQ(parse_setup(written, "again.toml"), setup);
}

struct bad_fact {
    const char* what;
    std::string text;
    std::string message;  // after "bad.toml"
};

class rejected_fact : public ::testing::TestWithParam<bad_fact> {};

TEST_P(rejected_fact, names_the_place_and_what_is_wrong) {
    try {
        parse_setup(GetParam().text, "bad.toml");
        ADD_FAILURE() << "accepted";
    } catch (const setup_error& error) {
        EXPECT_EQ(error.what(), "bad.toml" + GetParam().message);
    }
}

const std::string roles_are =
    "a role is one of plate, grid, screen, suppressor, cathode, heater, heater-tap, filament, "
    "shield, ic, nc, with a section number after a colon where the tube has several (plate:2)";
const std::string bases_are = "a base is one of UX4, UX5, UX6, B7G, noval, octal, loctal, magnoval";

INSTANTIATE_TEST_SUITE_P(
    setup_facts, rejected_fact,
    ::testing::Values(
        bad_fact{"role_word", "[pins]\n[roles]\n1 = \"anode\"\n", ":3:5: pin 1: unknown role \"anode\"; " + roles_are},
        bad_fact{"role_word_in_a_list", "[pins]\n[roles]\n2 = [\"grid\", \"g2\"]\n",
                 ":3:14: pin 2: unknown role \"g2\"; " + roles_are},
        bad_fact{"section_zero", "[pins]\n[roles]\n1 = \"plate:0\"\n",
                 ":3:5: pin 1: \"plate:0\": the section must be a number from 1 to 9, as in plate:2"},
        bad_fact{"section_word", "[pins]\n[roles]\n1 = \"plate:two\"\n",
                 ":3:5: pin 1: \"plate:two\": the section must be a number from 1 to 9, as in plate:2"},
        bad_fact{"section_of_nc", "[pins]\n[roles]\n1 = \"nc:2\"\n", ":3:5: pin 1: \"nc:2\": nc belongs to no section"},
        bad_fact{"role_not_text", "[pins]\n[roles]\n1 = 3\n",
                 ":3:5: the role of pin 1 must be a role in quotes or an array of them, such as \"plate:2\" or "
                 "[\"cathode\", \"suppressor\"]"},
        bad_fact{"empty_role_list", "[pins]\n[roles]\n1 = []\n",
                 ":3:5: pin 1 has an empty list of roles; nc says it has none"},
        bad_fact{"role_twice", "[pins]\n[roles]\n1 = [\"plate\", \"Plate:1\"]\n",
                 ":3:15: pin 1 has the role plate twice"},
        bad_fact{"nc_with_another_role", "[pins]\n[roles]\n1 = [\"cathode\", \"nc\"]\n",
                 ":3:5: pin 1: nc is a pin's only role"},
        bad_fact{"filament_with_a_heater", "[pins]\n[roles]\n1 = [\"filament\", \"heater\"]\n",
                 ":3:5: pin 1: a filament is its tube's heater and cathode; it takes no heater or cathode role beside "
                 "it"},
        bad_fact{"filament_with_a_cathode", "[pins]\n[roles]\n4 = [\"cathode\", \"filament\"]\n",
                 ":3:5: pin 4: a filament is its tube's heater and cathode; it takes no heater or cathode role beside "
                 "it"},
        bad_fact{"ic_with_another_role", "[pins]\n[roles]\n1 = [\"ic\", \"grid\"]\n",
                 ":3:5: pin 1: ic is a pin's only role"},
        bad_fact{"roles_key_13", "[pins]\n[roles]\n13 = \"nc\"\n",
                 ":3:1: \"13\" is no pin number; the pins are 1 to 12"},
        bad_fact{"roles_key_word", "[pins]\n[roles]\nplate = \"1\"\n",
                 ":3:1: \"plate\" is no pin number; the pins are 1 to 12"},
        bad_fact{"role_past_the_base", "base = \"UX4\"\n[pins]\n[roles]\n5 = \"grid\"\n",
                 ":4:5: pin 5 is past the 4 pins of the UX4 base; it can only be nc"},
        bad_fact{"role_past_the_base_with_nc", "base = \"B7G\"\n[pins]\n[roles]\n8 = [\"grid\"]\n",
                 ":4:5: pin 8 is past the 7 pins of the B7G base; it can only be nc"},
        bad_fact{"roles_not_a_table", "roles = \"plate\"\n[pins]\n",
                 ":1:9: roles must be a table: [roles] with lines such as 1 = \"plate\""},
        bad_fact{"unknown_base", "base = \"B9A\"\n[pins]\n", ":1:8: unknown base \"B9A\"; " + bases_are},
        bad_fact{"base_not_text", "base = 9\n[pins]\n", ":1:8: the base must be a name; " + bases_are},
        bad_fact{"heater_volts_zero", "heater_volts = 0\n[pins]\n",
                 ":1:16: heater_volts must be a number above 0, such as 6.3"},
        bad_fact{"heater_volts_text", "heater_volts = \"6.3\"\n[pins]\n",
                 ":1:16: heater_volts must be a number above 0, such as 6.3"},
        bad_fact{"heater_volts_infinite", "heater_volts = inf\n[pins]\n",
                 ":1:16: heater_volts must be a number above 0, such as 6.3"},
        bad_fact{"heater_amps_negative", "heater_amps = -0.3\n[pins]\n",
                 ":1:15: heater_amps must be a number above 0, such as 0.3"},
        bad_fact{"parallel_heater_volts_zero",
                 "parallel_heater_volts = 0\n[pins]\n[roles]\n4 = \"heater\"\n9 = \"heater-tap\"\n",
                 ":1:25: parallel_heater_volts must be a number above 0, such as 6.3"},
        bad_fact{"parallel_figures_without_a_tap",
                 "heater_volts = 6.3\nparallel_heater_amps = 0.3\n[pins]\n[roles]\n2 = \"heater\"\n7 = \"heater\"\n",
                 ":2:1: parallel_heater_amps is for a heater with a centre tap, and no pin in [roles] is a heater-tap"},
        bad_fact{
            "parallel_figures_without_roles", "parallel_heater_volts = 6.3\n[pins]\n",
            ":1:1: parallel_heater_volts is for a heater with a centre tap, and no pin in [roles] is a heater-tap"},
        bad_fact{"heater_amps_max_zero", "heater_amps_max = 0\n[pins]\n",
                 ":1:19: heater_amps_max must be a number above 0, such as 0.33"},
        bad_fact{"basing_not_text", "basing = 9\n[pins]\n", ":1:10: basing must be a text in quotes"},
        bad_fact{"aliases_not_a_list", "aliases = \"ECC83\"\n[pins]\n",
                 ":1:11: aliases must be an array of texts in quotes, such as [\"ECC83\", \"7025\"]"},
        bad_fact{"alias_not_text", "aliases = [\"ECC83\", 7025]\n[pins]\n",
                 ":1:21: aliases holds texts in quotes, such as [\"ECC83\", \"7025\"]"},
        bad_fact{"alias_empty", "aliases = [\"\"]\n[pins]\n", ":1:12: aliases holds no empty text"},
        bad_fact{"sources_not_a_list", "sources = \"RCA\"\n[pins]\n",
                 ":1:11: sources must be an array of texts in quotes, such as [\"maker, data sheet, year\"]"},
        bad_fact{"notes_not_text", "notes = 3\n[pins]\n", ":1:9: notes must be a text in quotes"}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vorlix
