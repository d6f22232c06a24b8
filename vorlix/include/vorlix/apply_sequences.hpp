#pragma once

// The command sequences that change the socket, for every caller: the
// tool's apply (with its warm-up), the window's apply, and the safe-off
// that makes the socket dead. Each goes through apply_steps, so that the
// caller decides how a command is sent, stopped or reported.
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

#include "vorlix/vocabulary.hpp"

namespace vorlix {

// What the run around a sequence gives it. Each call may throw to stop the
// sequence (an interruption, a failed command); the sequence passes it on.
class apply_steps {
public:
    virtual ~apply_steps() = default;
    // One command to the box (the argument of sx! or sgs!), after its
    // console line when that is not empty.
    virtual void setx(const std::string& argument, std::string_view console_line) = 0;
    virtual void setgs(const std::string& argument, std::string_view console_line) = 0;
    // A line of the run's transcript.
    virtual void say(std::string_view line) = 0;
    // Asked once, before the first output enable: false leaves the outputs off.
    virtual bool confirm_enable() = 0;
    // The warm-up's wait, heaters on.
    virtual void wait_warm_up(std::chrono::milliseconds duration) = 0;
    // Every command so far is answered and a wait or the end follows, so
    // nothing more may come from the box (vorlix_comm::await_quiet).
    virtual void await_quiet() = 0;
};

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
};

enum class apply_outcome {
    enabled,      // the wiring is on the socket, outputs enabled
    not_enabled,  // plan.enable was false: wired, outputs off
    declined,     // confirm_enable said no: wired (heaters only, in a warm-up), outputs off
};

// The tool's apply. Outputs disabled, reset, grid short (on), the twelve
// pins, output enable. With a warm-up: that sequence with the heaters only,
// the wait, then outputs disabled, the twelve pins of the whole wiring and
// output enable. Throws std::invalid_argument for a warm-up without roles
// or without enable.
apply_outcome apply_wiring(apply_steps& steps, const apply_plan& plan);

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
void apply_matrix(apply_steps& steps, const matrix_settings& settings);

// The safe-off: outputs disabled, reset and every pin on NC.
void make_socket_dead(apply_steps& steps);

}  // namespace vorlix
