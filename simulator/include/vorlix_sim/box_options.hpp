#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "vorlix_sim/random_faults.hpp"

namespace vorlix::sim {

// How the simulated box identifies itself and misbehaves. Every "after N"
// counts received commands: the first N are served normally, the fault
// applies from command N+1 on (N = 0: from the start).
struct box_options {
    std::string serial_number = "SIM00001";
    std::string firmware = "1.7";            // sent as is after "!FW: "
    std::optional<bool> bootloader = false;  // empty: no "!BL:" line
    // What "reset" does to the outputs: off, or as they were (a box whose
    // reset moves only the relays of the pins).
    bool reset_keeps_outputs = false;

    // Never answer, and switch nothing.
    std::optional<unsigned> silent_after;
    // Answer, then keep sending non-empty lines and never the end marker.
    std::optional<unsigned> endless_after;
    // Start each reply with a line holding the byte 0xE9.
    std::optional<unsigned> non_ascii_after;
    // Close the port on receiving the command, like an unplugged box.
    std::optional<unsigned> hang_up_after;
    // The commands (counted from 0, the identification too) that never
    // reach the box: nothing done, nothing said.
    std::vector<unsigned> lost_commands;

    // Sent in every reply just before / just after its end marker.
    std::vector<std::string> lines_before_end;
    std::vector<std::string> lines_after_end;

    // Wait before each reply, or before each line of it.
    std::chrono::milliseconds reply_delay{0};
    bool delay_each_line = false;
    // Pace of the lines of a reply that never ends.
    std::chrono::milliseconds endless_interval{50};

    // Seeded random faults: commands lost, and damage to the replies (but
    // not to those of the endless and hang-up faults). A damaged reply
    // waits the reply delay once, before it.
    std::optional<random_fault_options> random_faults;

    // A symbolic link to the port, removed at stop; empty: none.
    std::string link_path;
};

}  // namespace vorlix::sim
