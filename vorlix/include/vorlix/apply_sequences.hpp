#pragma once

// The command sequences that change the socket, for every caller: the
// tool's apply (with its warm-up), the window's apply, and the safe-off
// that makes the socket dead. Each is a list of steps (box_steps.hpp) that
// the executor runs through the caller's hooks, so that the caller decides
// how a command is sent, stopped or reported.
//
// Why the two applies differ: the tool wires a socket from a setup, so it
// always shorts the grid's leakage resistor before any pin moves and asks
// before the outputs go on; the window sends what its controls hold, the
// grid short as its check box has it after the pins, and the outputs only
// when "Output enable" is set. Both send od first and oe last, so that no
// relay moves while the outputs may be live.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "vorlix/box_steps.hpp"
#include "vorlix/step_executor.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix {

// The wiring with every pin that is no heater (or heater tap) on NULL: what
// a warm-up puts on the socket first.
socket_sources heaters_only(const socket_sources& wiring, const socket_roles& roles);

struct apply_plan {
    socket_sources wiring{};
    bool enable = true;
    // Zero: no warm-up. Otherwise roles tell the heater pins.
    std::chrono::milliseconds warm_up{0};
    std::optional<socket_roles> roles;
    // The tool always shorts it; the window's warm-up sends its check box.
    bool grid_short = true;
    // Said when enable is false, in the front end's words.
    std::string without_enable = {};
};

enum class apply_outcome {
    enabled,      // the wiring is on the socket, outputs enabled
    not_enabled,  // plan.enable was false: wired, outputs off
    declined,     // the heater question had a no: wired (heaters only, in a warm-up), outputs off
};

// The tool's apply. Outputs disabled, reset, grid short (on), the twelve
// pins, the heater question, output enable. With a warm-up: that sequence
// with the heaters only, the wait, then outputs disabled, the twelve pins
// of the whole wiring and output enable. Throws std::invalid_argument for a
// warm-up without roles or without enable.
box_steps wiring_steps(const apply_plan& plan);
// wiring_steps run through the hooks.
apply_outcome apply_wiring(step_hooks& hooks, const apply_plan& plan);

// What the window's controls hold.
struct matrix_settings {
    socket_sources wiring{};
    bool grid_short = false;
    bool enable = false;
};

// The window's apply: outputs disabled, reset, the twelve pins (each after
// its assignment as the console line), the grid short on or off, and output
// enable when set. Sixteen commands with enable, fifteen without; asks
// nothing.
box_steps matrix_steps(const matrix_settings& settings);

// The safe-off: outputs disabled, reset and every pin on NC.
box_steps dead_socket_steps();
void make_socket_dead(step_hooks& hooks);

}  // namespace vorlix
