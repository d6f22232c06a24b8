#pragma once

// What the tool with the tube library does on a box, checked alike for the
// Linux program and for the Windows one under Wine: each suite starts the
// program its own way and hands the run here.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "child_process.hpp"

namespace vorlix::e2e {

std::string frame(const std::string& text);

// One "sx!" a pin, pin 1 first, with the box's names.
std::string pins_wire(const std::vector<std::string>& box_names);

// What makes the socket dead: od, reset, every pin NC.
std::vector<std::string> dead_socket_commands();

// The identification, od, reset, grid short, the heaters' twelve pins, oe.
inline constexpr std::size_t first_stage_commands = 17;

// The tool run with these arguments after "-p PORT" on a box of its own;
// the run and what the box received.
using box_run = std::function<std::pair<testing::run_result, std::string>(const std::vector<std::string>&)>;

struct tube_case {
    const char* name;                // as typed after --tube
    std::vector<std::string> typed;  // the same twelve pins, typed
};

extern const std::vector<tube_case> library_tube_cases;

// A gtest name of the case.
std::string tube_case_name(const tube_case& c);

void expect_tube_sends_what_its_typed_pins_send(const box_run& on_box, const tube_case& c);

// `tool` as the program names itself on its error lines.
void expect_an_unknown_tube_sends_nothing_and_names_the_nearest(const box_run& on_box, const std::string& tool);

void expect_a_warm_up_lights_the_heaters_alone_first(const box_run& on_box);

// The 12AX7's 6.3 V wiring with the tap on the same supply as one end, in
// the user's tube folder.
void write_tube_breaking_the_rules(const std::filesystem::path& file);
// `shown` is the file's name as the program shows it.
void expect_the_tube_breaking_the_rules_sends_nothing(const box_run& on_box, const std::string& tool,
                                                      const std::string& shown);

}  // namespace vorlix::e2e
