#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vorlix/wiring_rules.hpp"

namespace vorlix {
namespace {

// Roles as a setup file writes them: pin to role words.
using tube = std::map<int, std::vector<std::string>>;
// Pin to source; pins left out are NULL.
using wiring = std::map<int, std::string>;

const tube twelve_ax7 = {{1, {"plate:2"}}, {2, {"grid:2"}}, {3, {"cathode:2"}}, {4, {"heater"}},    {5, {"heater"}},
                         {6, {"plate"}},   {7, {"grid"}},   {8, {"cathode"}},   {9, {"heater-tap"}}};
const wiring twelve_ax7_running = {{1, "HV1"}, {2, "NEGV"}, {3, "GND"}, {6, "HV2"}, {7, "NEGV"}, {8, "GND"}};

// Rectifier: the heater is the cathode's supply and pin 8 is both.
const tube five_ar4 = {{1, {"nc"}}, {2, {"heater"}}, {3, {"nc"}}, {4, {"plate:2"}},
                       {5, {"nc"}}, {6, {"plate"}},  {7, {"nc"}}, {8, {"heater", "cathode"}}};

// Directly heated: the filament is the heater and the cathode.
const tube three_hundred_b = {{1, {"filament"}}, {2, {"plate"}}, {3, {"grid"}}, {4, {"filament"}}};
const wiring three_hundred_b_running = {{1, "HEATER1"}, {2, "HV1"}, {3, "NEGV"}, {4, "HEATER2"}};

// A filament rectifier: one filament for both plates.
const tube five_y3gt = {{1, {"nc"}}, {2, {"filament"}}, {3, {"nc"}}, {4, {"plate"}},
                        {5, {"nc"}}, {6, {"plate:2"}},  {7, {"nc"}}, {8, {"filament"}}};

const tube el34 = {{1, {"suppressor"}}, {2, {"heater"}}, {3, {"plate"}},  {4, {"screen"}},
                   {5, {"grid"}},       {6, {"nc"}},     {7, {"heater"}}, {8, {"cathode"}}};

// The control grid is on two pins; the cathode carries the beam plates.
const tube six_aq5 = {
    {1, {"grid"}}, {2, {"cathode", "suppressor"}}, {3, {"heater"}}, {4, {"heater"}}, {5, {"plate"}}, {6, {"screen"}},
    {7, {"grid"}}};

// The plate on two pins.
const tube six_c4 = {{1, {"plate"}}, {2, {"nc"}},   {3, {"heater"}}, {4, {"heater"}},
                     {5, {"plate"}}, {6, {"grid"}}, {7, {"cathode"}}};

// Made up to hold an electrode on two pins where no library type has one.
const tube shielded_triode = {{1, {"plate"}},  {2, {"grid"}},   {3, {"cathode"}}, {4, {"heater"}},
                              {5, {"heater"}}, {6, {"shield"}}, {7, {"shield"}}};
const tube shielded_pentode = {
    {1, {"grid"}}, {2, {"cathode", "suppressor"}}, {3, {"heater"}}, {4, {"heater"}}, {5, {"plate"}}, {6, {"screen"}},
    {9, {"plate"}}};

const tube el84 = {{1, {"ic"}},     {2, {"grid"}},   {3, {"cathode", "suppressor"}},
                   {4, {"heater"}}, {5, {"heater"}}, {6, {"ic"}},
                   {7, {"plate"}},  {8, {"ic"}},     {9, {"screen"}}};

wiring with(wiring base, const wiring& changes) {
    for (const auto& [pin, name] : changes) base[pin] = name;
    return base;
}

std::vector<wiring_violation> violations(const tube& roles, const wiring& sources) {
    socket_roles socket_roles;
    for (const auto& [pin, words] : roles)
        for (const auto& word : words) socket_roles.at(static_cast<std::size_t>(pin - 1)).push_back(parse_role(word));
    socket_sources socket_sources;
    socket_sources.fill(source::null);
    for (const auto& [pin, name] : sources)
        socket_sources.at(static_cast<std::size_t>(pin - 1)) = parse_command_line_name(name).value();
    return check_wiring(socket_sources, socket_roles);
}

std::vector<std::string> lines(const tube& roles, const wiring& sources) {
    std::vector<std::string> text;
    for (const auto& violation : violations(roles, sources)) text.push_back(violation_line(violation));
    return text;
}

std::vector<std::string> warning_lines(const tube& roles, const wiring& sources) {
    socket_roles socket_roles;
    for (const auto& [pin, words] : roles)
        for (const auto& word : words) socket_roles.at(static_cast<std::size_t>(pin - 1)).push_back(parse_role(word));
    socket_sources socket_sources;
    socket_sources.fill(source::null);
    for (const auto& [pin, name] : sources)
        socket_sources.at(static_cast<std::size_t>(pin - 1)) = parse_command_line_name(name).value();
    std::vector<std::string> text;
    for (const auto& warning : wiring_warnings(socket_sources, socket_roles)) text.push_back(violation_line(warning));
    return text;
}

using no_lines = std::vector<std::string>;

TEST(wiring_rules, twelve_ax7_lights_in_series_or_in_parallel_but_not_with_the_tap_across_a_series_heater) {
    const auto series = with(twelve_ax7_running, {{4, "HEATER1"}, {5, "HEATER2"}});
    EXPECT_EQ(lines(twelve_ax7, series), no_lines{});
    const auto parallel = with(twelve_ax7_running, {{4, "HEATER1"}, {5, "HEATER1"}, {9, "HEATER2"}});
    EXPECT_EQ(lines(twelve_ax7, parallel), no_lines{});
    EXPECT_EQ(lines(twelve_ax7, with(series, {{9, "HEATER1"}})),
              no_lines{"pin 9 is a heater tap: HEATER1 there puts half the heater at double voltage"});
}

TEST(wiring_rules, a_heater_that_cannot_light_is_refused_and_a_cold_one_is_not) {
    EXPECT_EQ(lines(twelve_ax7, with(twelve_ax7_running, {{4, "HEATER1"}})),
              no_lines{"pin 5 is a heater: NULL there leaves the heater unlit with HEATER1 on pin 4; its ends take "
                       "HEATER1 and HEATER2"});
    EXPECT_EQ(lines(twelve_ax7, with(twelve_ax7_running, {{4, "HEATER2"}, {5, "HEATER2"}})),
              no_lines{"pin 5 is a heater: HEATER2 there leaves the heater unlit with HEATER2 on pin 4; its ends take "
                       "HEATER1 and HEATER2"});
    EXPECT_EQ(lines(twelve_ax7, with(twelve_ax7_running, {{4, "HEATER1"}, {5, "HEATER2"}, {9, "HEATER2"}})),
              no_lines{"pin 9 is a heater tap: HEATER2 there puts half the heater at double voltage"});
    EXPECT_EQ(lines(twelve_ax7, with(twelve_ax7_running, {{4, "HEATER1"}, {9, "HEATER2"}})),
              no_lines{"pin 9 is a heater tap: HEATER2 there needs both heater ends on the other heater supply"});
    EXPECT_EQ(lines(twelve_ax7, twelve_ax7_running), no_lines{});
}

TEST(wiring_rules, high_voltage_or_ground_on_a_heater_is_refused_in_both_formatters) {
    const auto found = violations(twelve_ax7, with(twelve_ax7_running, {{4, "HV1"}, {5, "HEATER2"}}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], (wiring_violation{wiring_rule_id::high_voltage_on_heater,
                                          {role_kind::heater, 1},
                                          {4},
                                          {source::hv1},
                                          source::hv1,
                                          std::nullopt,
                                          finding_kind::harmful}));
    EXPECT_EQ(violation_line(found[0]), "pin 4 is a heater: HV1 there would destroy the tube");
    EXPECT_EQ(violation_sentence(found[0], "12AX7"),
              "Pin 4 of the 12AX7 is a heater: HV1 there would destroy the tube.");
    EXPECT_EQ(violation_sentence(found[0], ""), "Pin 4 is a heater: HV1 there would destroy the tube.");
}

TEST(wiring_rules, five_ar4_takes_its_heater_supply_on_the_pin_that_is_also_its_cathode) {
    const wiring working = {{2, "HEATER1"}, {4, "HV1"}, {6, "HV2"}, {8, "HEATER2"}};
    EXPECT_EQ(lines(five_ar4, working), no_lines{});
    EXPECT_EQ(lines(five_ar4, with(working, {{8, "GND"}})),
              no_lines{"pin 8 is a heater: GND there is no heater supply; a heater takes HEATER1, HEATER2 or NULL"});
    EXPECT_EQ(lines(five_ar4, with(working, {{3, "HV1"}})),
              no_lines{"pin 3 is unused: HV1 there goes to nothing in this tube; it takes only NULL"});
}

TEST(wiring_rules, three_hundred_b_filament_ends_differ_though_both_are_the_cathode_and_its_grid_must_not_float) {
    const wiring working = {{1, "HEATER1"}, {2, "HV1"}, {3, "NEGV"}, {4, "HEATER2"}};
    EXPECT_EQ(lines(three_hundred_b, working), no_lines{});
    EXPECT_EQ(lines(three_hundred_b, with(working, {{3, "GND"}})), no_lines{});
    EXPECT_EQ(lines(three_hundred_b, with(working, {{3, "NULL"}})),
              no_lines{"pin 3 is a control grid: it floats while its plate, pin 2, has HV1; put it on NEGV"});
    EXPECT_EQ(lines(three_hundred_b, with(working, {{3, "NULL"}, {2, "NULL"}})), no_lines{});
}

TEST(wiring_rules, a_grid_of_either_section_must_not_float_while_its_plate_has_high_voltage) {
    EXPECT_EQ(lines(twelve_ax7, with(twelve_ax7_running, {{2, "NULL"}, {7, "NULL"}})),
              (no_lines{"pin 2 is the control grid of section 2: it floats while its plate, pin 1, has HV1; put it on "
                        "NEGV",
                        "pin 7 is a control grid: it floats while its plate, pin 6, has HV2; put it on NEGV"}));
    EXPECT_EQ(lines(twelve_ax7, with(twelve_ax7_running, {{1, "NULL"}, {2, "NULL"}})), no_lines{});
}

TEST(wiring_rules, el34_is_refused_with_its_screen_on_and_its_plate_open_or_its_suppressor_off_the_plate_supply) {
    const wiring pentode = {{1, "GND"},  {2, "HEATER1"}, {3, "HV1"}, {4, "HV2"},
                            {5, "NEGV"}, {7, "HEATER2"}, {8, "GND"}};
    EXPECT_EQ(lines(el34, pentode), no_lines{});
    EXPECT_EQ(lines(el34, with(pentode, {{4, "HV1"}})), no_lines{});
    EXPECT_EQ(lines(el34, with(pentode, {{1, "HV1"}, {4, "HV1"}})), no_lines{});
    EXPECT_EQ(lines(el34, with(pentode, {{1, "HV1"}})), no_lines{});
    EXPECT_EQ(lines(el34, with(pentode, {{1, "HV2"}})),
              no_lines{"pin 1 is a suppressor grid: HV2 there while its plate, pin 3, has HV1; a suppressor takes "
                       "high voltage only from its plate's supply"});
    EXPECT_EQ(lines(el34, with(pentode, {{3, "NULL"}})),
              no_lines{"pin 4 is a screen grid: HV2 there burns it while its plate, pin 3, has no high voltage"});
    EXPECT_EQ(lines(el34, with(pentode, {{3, "GND"}, {1, "HV1"}, {4, "GND"}})),
              no_lines{"pin 1 is a suppressor grid: HV1 there burns it while its plate, pin 3, has no high voltage"});
}

// A wiring and what the rules make of it: the refusals, then the warnings.
struct judged_case {
    const char* what;
    const tube& roles;
    wiring sources;
    no_lines refused;
    no_lines warned = {};
};

void expect_judged(const judged_case& c) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lines(c.roles, c.sources), c.refused);
    EXPECT_EQ(warning_lines(c.roles, c.sources), c.warned);
}

const wiring six_aq5_running = {{1, "NEGV"}, {2, "GND"}, {3, "HEATER1"}, {4, "HEATER2"},
                                {5, "HV1"},  {6, "HV2"}, {7, "NEGV"}};
const wiring six_c4_running = {{1, "HV1"}, {3, "HEATER1"}, {4, "HEATER2"}, {6, "NEGV"}, {7, "GND"}};
const wiring shielded_running = {{1, "HV1"}, {2, "NEGV"}, {3, "GND"}, {4, "HEATER1"}, {5, "HEATER2"}, {6, "GND"}};

const judged_case electrodes_on_several_pins[] = {
    {"6AQ5 grid held by pin 1", six_aq5, six_aq5_running, {}},
    {"6AQ5 grid held by pin 7 alone", six_aq5, with(six_aq5_running, {{1, "NULL"}}), {}},
    {"6AQ5 grid held by pin 1 alone", six_aq5, with(six_aq5_running, {{7, "NULL"}}), {}},
    {"6AQ5 grid floats on both pins",
     six_aq5,
     with(six_aq5_running, {{1, "NULL"}, {7, "NULL"}}),
     {"pins 1 and 7 are a control grid: it floats while its plate, pin 5, has HV1; put it on NEGV"}},
    {"6AQ5 grid on two sources",
     six_aq5,
     with(six_aq5_running, {{7, "GND"}}),
     {"pins 1 and 7 are a control grid: NEGV on pin 1 and GND on pin 7 meet inside the tube; the pins of one "
      "electrode take one source"}},
    {"a pin's own rule blames that pin alone",
     six_aq5,
     with(six_aq5_running, {{7, "HV2"}}),
     {"pin 7 is a control grid: HV2 there would destroy the tube; high voltage goes only to a plate, screen or "
      "suppressor"}},
    {"6C4 plate on pin 5 alone", six_c4, with(six_c4_running, {{1, "NULL"}, {5, "HV1"}}), {}},
    {"6C4 plate on two supplies",
     six_c4,
     with(six_c4_running, {{5, "HV2"}}),
     {"pins 1 and 5 are a plate: HV1 on pin 1 and HV2 on pin 5 meet inside the tube; the pins of one electrode take "
      "one source"}},
    {"6C4 plate-less: a grid may float under a plate without high voltage",
     six_c4,
     with(six_c4_running, {{1, "NULL"}, {6, "NULL"}}),
     {}},
    {"6C4 grid floats under the plate's other pin",
     six_c4,
     with(six_c4_running, {{1, "NULL"}, {5, "HV2"}, {6, "NULL"}}),
     {"pin 6 is a control grid: it floats while its plate, pin 5, has HV2; put it on NEGV"}},
    {"a screen waits for both pins of its plate",
     shielded_pentode,
     {{1, "NEGV"}, {2, "GND"}, {3, "HEATER1"}, {4, "HEATER2"}, {6, "HV2"}},
     {"pin 6 is a screen grid: HV2 there burns it while its plate, pins 5 and 9, has no high voltage"}},
    {"shield on one of its pins", shielded_triode, shielded_running, {}},
    {"shield open on both pins", shielded_triode, with(shielded_running, {{6, "NULL"}}), {}},
    {"shield pin on NEGV",
     shielded_triode,
     with(shielded_running, {{7, "NEGV"}}),
     {"pin 7 is an internal shield: NEGV there takes it below ground; NEGV goes only to a control grid or "
      "suppressor"}},
};

TEST(wiring_rules, an_electrode_on_several_pins_floats_only_with_all_open_and_conflicts_only_on_two_sources) {
    for (const auto& c : electrodes_on_several_pins) expect_judged(c);
}

TEST(wiring_rules, an_electrode_finding_names_all_its_pins_in_both_formatters) {
    const auto found = violations(six_aq5, with(six_aq5_running, {{1, "NULL"}, {7, "NULL"}}));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pins, (std::vector<int>{1, 7}));
    EXPECT_EQ(violation_sentence(found[0], "6AQ5"),
              "Pins 1 and 7 of the 6AQ5 are a control grid: it floats while its plate, pin 5, has HV1; put it on "
              "NEGV.");
    EXPECT_EQ(violation_sentence(found[0], ""),
              "Pins 1 and 7 are a control grid: it floats while its plate, pin 5, has HV1; put it on NEGV.");
}

const wiring twelve_ax7_series = with(twelve_ax7_running, {{4, "HEATER1"}, {5, "HEATER2"}});

const judged_case grids_on_ground[] = {
    {"12AX7 section 1 at zero bias",
     twelve_ax7,
     with(twelve_ax7_series, {{7, "GND"}}),
     {},
     {"pin 7 is a control grid: GND there leaves it without bias while its plate, pin 6, has HV2; the plate current "
      "may pass the tube's ratings (NEGV biases it)"}},
    {"no warning with the plate off", twelve_ax7, with(twelve_ax7_series, {{7, "GND"}, {6, "NULL"}}), {}},
    {"no warning with the cathode open", twelve_ax7, with(twelve_ax7_series, {{7, "GND"}, {8, "NULL"}}), {}},
    {"6AQ5 grid on ground through one of its pins",
     six_aq5,
     with(six_aq5_running, {{1, "NULL"}, {7, "GND"}}),
     {},
     {"pins 1 and 7 are a control grid: GND there leaves it without bias while its plate, pin 5, has HV1; the plate "
      "current may pass the tube's ratings (NEGV biases it)"}},
    {"300B against its filament",
     three_hundred_b,
     with(three_hundred_b_running, {{3, "GND"}}),
     {},
     {"pin 3 is a control grid: GND there leaves it without bias while its plate, pin 2, has HV1; the plate current "
      "may pass the tube's ratings (NEGV biases it)"}},
    {"300B with its filament open",
     three_hundred_b,
     with(three_hundred_b_running, {{3, "GND"}, {1, "NULL"}, {4, "NULL"}}),
     {}},
};

TEST(wiring_rules, a_grid_on_ground_under_a_live_plate_with_its_cathode_on_is_a_warning_only) {
    for (const auto& c : grids_on_ground) expect_judged(c);
}

const judged_case filaments[] = {
    {"300B filament end on high voltage",
     three_hundred_b,
     with(three_hundred_b_running, {{4, "HV2"}}),
     {"pin 4 is a filament: HV2 there would destroy the tube"}},
    {"300B filament end on ground",
     three_hundred_b,
     with(three_hundred_b_running, {{1, "GND"}}),
     {"pin 1 is a filament: GND there is no heater supply; a filament takes HEATER1, HEATER2 or NULL"}},
    {"300B filament end on NEGV",
     three_hundred_b,
     with(three_hundred_b_running, {{1, "NEGV"}}),
     {"pin 1 is a filament: NEGV there is no heater supply; a filament takes HEATER1, HEATER2 or NULL"}},
    {"300B filament with one supply on both ends",
     three_hundred_b,
     with(three_hundred_b_running, {{4, "HEATER1"}}),
     {"pin 4 is a filament: HEATER1 there leaves the filament unlit with HEATER1 on pin 1; its ends take HEATER1 "
      "and HEATER2"}},
    {"300B filament with one end open",
     three_hundred_b,
     with(three_hundred_b_running, {{1, "NULL"}}),
     {"pin 1 is a filament: NULL there leaves the filament unlit with HEATER2 on pin 4; its ends take HEATER1 and "
      "HEATER2"}},
    {"5Y3GT lit, both plates on", five_y3gt, {{2, "HEATER1"}, {4, "HV1"}, {6, "HV2"}, {8, "HEATER2"}}, {}},
    {"5Y3GT filament on a plate's supply",
     five_y3gt,
     {{2, "HEATER1"}, {4, "HV1"}, {6, "HV2"}, {8, "HV2"}},
     {"pin 8 is a filament: HV2 there would destroy the tube"}},
    {"a grid may not take a filament's supply",
     three_hundred_b,
     with(three_hundred_b_running, {{3, "HEATER2"}}),
     {"pin 3 is a control grid: HEATER2 there drives it from a heater supply; HEATER1 and HEATER2 go only to heater "
      "pins"}},
};

TEST(wiring_rules, a_filament_takes_the_two_heater_supplies_and_is_the_cathode_of_its_grid) {
    for (const auto& c : filaments) expect_judged(c);
}

TEST(wiring_rules, a_pin_with_two_roles_takes_only_what_both_allow) {
    const wiring working = {{2, "NEGV"}, {3, "GND"}, {4, "HEATER1"}, {5, "HEATER2"}, {7, "HV1"}, {9, "HV2"}};
    EXPECT_EQ(lines(el84, working), no_lines{});
    EXPECT_EQ(lines(el84, with(working, {{3, "NEGV"}})),
              no_lines{"pin 3 is a cathode: NEGV there takes it below ground; NEGV goes only to a control grid or "
                       "suppressor"});
    EXPECT_EQ(lines(el84, with(working, {{3, "HV2"}})),
              no_lines{"pin 3 is a cathode: HV2 there would destroy the tube; high voltage goes only to a plate, "
                       "screen or suppressor"});
}

TEST(wiring_rules, an_internal_connection_and_a_pin_past_the_base_take_nothing) {
    const wiring working = {{2, "NEGV"}, {3, "GND"}, {4, "HEATER1"}, {5, "HEATER2"}, {7, "HV1"}, {9, "HV2"}};
    EXPECT_EQ(lines(el84, with(working, {{6, "HV1"}, {8, "GND"}, {11, "NEGV"}})),
              (no_lines{"pin 6 is an internal connection: HV1 there reaches whatever it is tied to inside; it takes "
                        "only NULL",
                        "pin 8 is an internal connection: GND there reaches whatever it is tied to inside; it takes "
                        "only NULL",
                        "pin 11 is unused: NEGV there goes to nothing in this tube; it takes only NULL"}));
}

TEST(wiring_rules, heater_supplies_go_only_to_heaters) {
    EXPECT_EQ(lines(twelve_ax7, with(twelve_ax7_running, {{4, "HEATER1"}, {5, "HEATER2"}, {7, "HEATER1"}})),
              no_lines{"pin 7 is a control grid: HEATER1 there drives it from a heater supply; HEATER1 and HEATER2 go "
                       "only to heater pins"});
}

// A screen on two pins, made up: its sources meet inside whatever the plate has.
const tube two_pin_screen = {{1, {"grid"}},  {2, {"cathode"}}, {3, {"heater"}}, {4, {"heater"}},
                             {5, {"plate"}}, {6, {"screen"}},  {8, {"screen"}}};

struct kind_case {
    std::string what;
    tube roles;
    wiring sources;
    std::vector<std::pair<int, finding_kind>> found;  // pin and kind of each finding
};

const std::vector<kind_case> kinds_of_finding = {
    {"a heater with one end still open",
     twelve_ax7,
     with(twelve_ax7_running, {{4, "HEATER1"}}),
     {{5, finding_kind::incomplete}}},
    {"a heater on one supply, its tap still open",
     twelve_ax7,
     with(twelve_ax7_running, {{4, "HEATER1"}, {5, "HEATER1"}}),
     {{5, finding_kind::incomplete}}},
    {"a tap before the heater's ends",
     twelve_ax7,
     with(twelve_ax7_running, {{9, "HEATER2"}}),
     {{9, finding_kind::incomplete}}},
    {"a tap across a series heater",
     twelve_ax7,
     with(twelve_ax7_running, {{4, "HEATER1"}, {5, "HEATER2"}, {9, "HEATER1"}}),
     {{9, finding_kind::harmful}}},
    {"high voltage on a heater", twelve_ax7, with(twelve_ax7_running, {{4, "HV1"}}), {{4, finding_kind::harmful}}},
    {"ground on a heater", twelve_ax7, with(twelve_ax7_running, {{5, "GND"}}), {{5, finding_kind::harmful}}},
    {"a grid still open under a live plate",
     twelve_ax7,
     with(twelve_ax7_running, {{7, "NULL"}}),
     {{7, finding_kind::incomplete}}},
    {"high voltage on a grid", twelve_ax7, with(twelve_ax7_running, {{7, "HV1"}}), {{7, finding_kind::harmful}}},
    {"high voltage on a cathode", twelve_ax7, with(twelve_ax7_running, {{8, "HV2"}}), {{8, finding_kind::harmful}}},
    {"a screen before its plate", el34, {{4, "HV1"}}, {{4, finding_kind::incomplete}}},
    {"a suppressor off its plate's supply", el34, {{1, "HV2"}, {3, "HV1"}, {5, "NEGV"}}, {{1, finding_kind::harmful}}},
    {"supplies on an internal connection and an unused pin",
     el84,
     {{6, "GND"}, {11, "NEGV"}},
     {{6, finding_kind::harmful}, {11, finding_kind::harmful}}},
    {"a grid on two sources", six_aq5, {{1, "NEGV"}, {7, "GND"}}, {{1, finding_kind::harmful}}},
    // Waiting for the plate must not hide that the screen's two pins short
    // the two supplies.
    {"a screen on both high voltages before its plate",
     two_pin_screen,
     {{6, "HV1"}, {8, "HV2"}},
     {{6, finding_kind::harmful}}},
};

TEST(wiring_rules, a_finding_is_harmful_or_waits_on_another_pin) {
    for (const auto& c : kinds_of_finding) {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<int, finding_kind>> found;
        for (const auto& violation : violations(c.roles, c.sources))
            found.emplace_back(violation.pin(), violation.kind);
        EXPECT_EQ(found, c.found);
    }
}

// What a finding holds: the electrode, its pins with their sources, and the
// electrode the rule holds it against.
struct fields_case {
    const char* what;
    tube roles;
    wiring sources;
    wiring_rule_id rule;
    pin_role role;
    std::vector<int> pins;
    std::vector<source> on_pins;
    source given;
    std::optional<other_electrode> other;
};

const fields_case finding_fields[] = {
    {"a heater lit on one end: the other end is the lit one",
     twelve_ax7,
     with(twelve_ax7_running, {{4, "HEATER1"}}),
     wiring_rule_id::heater_unlit,
     {role_kind::heater, 1},
     {5},
     {source::null},
     source::null,
     other_electrode{{role_kind::heater, 1}, {4}, source::heater1}},
    {"a floating grid of section 2 is held against its own plate",
     twelve_ax7,
     with(twelve_ax7_series, {{2, "NULL"}}),
     wiring_rule_id::grid_floats,
     {role_kind::grid, 2},
     {2},
     {source::null},
     source::null,
     other_electrode{{role_kind::plate, 2}, {1}, source::hv1}},
    {"a grid on two pins and two sources names both, with no other electrode",
     six_aq5,
     {{1, "NEGV"}, {7, "GND"}},
     wiring_rule_id::electrode_on_two_sources,
     {role_kind::grid, 1},
     {1, 7},
     {source::negv, source::gnd},
     source::negv,
     std::nullopt},
    {"a screen waits for both pins of its plate",
     shielded_pentode,
     {{6, "HV2"}},
     wiring_rule_id::screen_without_plate_voltage,
     {role_kind::screen, 1},
     {6},
     {source::hv2},
     source::hv2,
     other_electrode{{role_kind::plate, 1}, {5, 9}, source::null}},
};

TEST(wiring_rules, a_finding_holds_its_electrode_its_pins_and_the_other_electrode) {
    for (const auto& c : finding_fields) {
        SCOPED_TRACE(c.what);
        const auto found = violations(c.roles, c.sources);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].rule, c.rule);
        EXPECT_EQ(found[0].role, c.role);
        EXPECT_EQ(found[0].pins, c.pins);
        EXPECT_EQ(found[0].sources, c.on_pins);
        EXPECT_EQ(found[0].given, c.given);
        EXPECT_EQ(found[0].other, c.other);
    }
}

TEST(wiring_rules, the_harmful_findings_are_told_apart_from_the_rest) {
    const auto found = violations(el84, {{4, "HEATER1"}, {6, "GND"}});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(findings_of(found, finding_kind::harmful), std::vector<wiring_violation>{found[1]});
    EXPECT_EQ(findings_of(found, finding_kind::incomplete), std::vector<wiring_violation>{found[0]});
}

// A catalogue of a few patterns, as the window's German one has them.
std::string german(const char* pattern) {
    static const std::map<std::string, std::string> catalogue = {
        {"%s meet inside the tube; the pins of one electrode take one source",
         "%s treffen sich in der R\xc3\xb6hre; die Pins einer Elektrode nehmen eine Quelle"},
        {"%s on pin %s", "%s an Pin %s"},
        {" and ", " und "},
        {"Pins %s of the %s are %s: %s.", "Pins %s der %s sind %s: %s."},
        {"%s there leaves the %s unlit with %s on %s; its ends take HEATER1 and HEATER2",
         "%s dort: %s bleibt kalt mit %s an %s; die Enden nehmen HEATER1 und HEATER2"},
        {"pin %s", "Pin %s"},
        {"Pin %s is %s: %s.", "Pin %s ist %s: %s."},
    };
    const auto found = catalogue.find(pattern);
    return found == catalogue.end() ? std::string(pattern) : found->second;
}

TEST(wiring_rules, another_language_says_a_finding_from_the_same_fields) {
    const finding_words in_german{language::german, german};
    const auto two_sources = violations(six_aq5, {{1, "NEGV"}, {7, "GND"}});
    ASSERT_EQ(two_sources.size(), 1u);
    EXPECT_EQ(violation_sentence(two_sources[0], "6AQ5", in_german),
              "Pins 1 und 7 der 6AQ5 sind ein Steuergitter: NEGV an Pin 1 und GND an Pin 7 treffen sich in der "
              "R\xc3\xb6hre; die Pins einer Elektrode nehmen eine Quelle.");
    const auto unlit = violations(three_hundred_b, with(three_hundred_b_running, {{4, "NULL"}}));
    ASSERT_EQ(unlit.size(), 1u);
    EXPECT_EQ(violation_sentence(unlit[0], "", in_german),
              "Pin 4 ist eine direkt geheizte Kathode: NULL dort: die direkt geheizte Kathode bleibt kalt mit HEATER1 "
              "an Pin 1; die Enden nehmen HEATER1 und HEATER2.");
    EXPECT_EQ(violation_line(unlit[0]),
              "pin 4 is a filament: NULL there leaves the filament unlit with HEATER1 on pin 1; its ends take HEATER1 "
              "and HEATER2")
        << "the tool's line stays English";
}

}  // namespace
}  // namespace vorlix
