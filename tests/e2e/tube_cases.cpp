#include "tube_cases.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace vorlix::e2e {

using namespace std::chrono_literals;

std::string frame(const std::string& text) { return "\x01\x01" + text + "\r"; }

std::string pins_wire(const std::vector<std::string>& box_names) {
    std::string wire;
    for (std::size_t pin = 1; pin <= box_names.size(); ++pin)
        wire += frame("sx! " + std::to_string(pin) + " " + box_names[pin - 1]);
    return wire;
}

std::vector<std::string> dead_socket_commands() {
    std::vector<std::string> commands{"sx! od", "sx! reset"};
    for (int pin = 1; pin <= 12; ++pin) commands.push_back("sx! " + std::to_string(pin) + " NC");
    return commands;
}

const std::vector<tube_case> library_tube_cases{
    {"12AX7", {"HV1", "NEGV", "GND", "HEATER1", "HEATER2", "HV2", "NEGV", "GND", "NULL", "NULL", "NULL", "NULL"}},
    {"ecc83", {"HV1", "NEGV", "GND", "HEATER1", "HEATER2", "HV2", "NEGV", "GND", "NULL", "NULL", "NULL", "NULL"}},
    {"12ax7-6v3",
     {"HV1", "NEGV", "GND", "HEATER1", "HEATER1", "HV2", "NEGV", "GND", "HEATER2", "NULL", "NULL", "NULL"}},
    {"ecc83-6v3",
     {"HV1", "NEGV", "GND", "HEATER1", "HEATER1", "HV2", "NEGV", "GND", "HEATER2", "NULL", "NULL", "NULL"}},
    {"EL34", {"GND", "HEATER1", "HV1", "HV2", "NEGV", "NULL", "HEATER2", "GND", "NULL", "NULL", "NULL", "NULL"}},
    {"el34", {"GND", "HEATER1", "HV1", "HV2", "NEGV", "NULL", "HEATER2", "GND", "NULL", "NULL", "NULL", "NULL"}},
};

std::string tube_case_name(const tube_case& c) {
    std::string name = c.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

void expect_tube_sends_what_its_typed_pins_send(const box_run& on_box, const tube_case& c) {
    auto [tube, tube_wire] = on_box({"--tube", c.name});
    ASSERT_EQ(tube.exit_status, 0) << tube.err;
    EXPECT_EQ(tube.err, "");
    std::vector<std::string> typed{"tube.cfg"};
    typed.insert(typed.end(), c.typed.begin(), c.typed.end());
    auto [pins, pins_wire] = on_box(typed);
    ASSERT_EQ(pins.exit_status, 0) << pins.err;
    EXPECT_EQ(tube_wire, pins_wire);
    // The card comes first, and then the run's transcript as it always is.
    EXPECT_EQ(tube.out.rfind("Tube: ", 0), 0u) << tube.out;
    const auto connecting = tube.out.find("Connecting to vorlix at");
    ASSERT_NE(connecting, std::string::npos) << tube.out;
    EXPECT_NE(tube.out.substr(0, connecting).find("\nHeater: "), std::string::npos) << tube.out;
}

void expect_an_unknown_tube_sends_nothing_and_names_the_nearest(const box_run& on_box, const std::string& tool) {
    auto [run, wire] = on_box({"--tube", "6V6"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err,
              tool + ": error: no tube \"6V6\" in the library; did you mean 6V6GT (octal, beam power tube, glass)?\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(wire, "");
}

void expect_a_warm_up_lights_the_heaters_alone_first(const box_run& on_box) {
    auto [run, wire] = on_box({"--tube", "12AX7-6V3", "--warm-up", "1"});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    EXPECT_GE(run.elapsed, 1s);
    EXPECT_EQ(wire,
              frame("id!") + frame("sx! od") + frame("sx! reset") + frame("sgs! on") +
                  pins_wire({"NC", "NC", "NC", "HTR1", "HTR1", "NC", "NC", "NC", "HTR2", "NC", "NC", "NC"}) +
                  frame("sx! oe") + frame("sx! od") +
                  pins_wire({"HV1", "NV1", "GND", "HTR1", "HTR1", "HV2", "NV1", "GND", "HTR2", "NC", "NC", "NC"}) +
                  frame("sx! oe"));
    EXPECT_EQ(run.err, "Warm-up: 1 s left\nWarm-up: done\n");
}

void write_tube_breaking_the_rules(const std::filesystem::path& file) {
    std::ofstream(file)
        << "tube = \"12AX7-BAD\"\nbase = \"noval\"\n[pins]\n4 = \"HEATER1\"\n5 = \"HEATER2\"\n9 = \"HEATER1\"\n"
           "[roles]\n1 = \"plate:2\"\n2 = \"grid:2\"\n3 = \"cathode:2\"\n4 = \"heater\"\n5 = \"heater\"\n"
           "6 = \"plate\"\n7 = \"grid\"\n8 = \"cathode\"\n9 = \"heater-tap\"\n";
}

void expect_the_tube_breaking_the_rules_sends_nothing(const box_run& on_box, const std::string& tool,
                                                      const std::string& shown) {
    auto [run, wire] = on_box({"--tube", "12ax7-bad"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, tool + ": error: " + shown +
                           ": pin 9 is a heater tap: HEATER1 there puts half the heater at double voltage\n");
    EXPECT_EQ(wire, "");
}

}  // namespace vorlix::e2e
