#pragma once

// A sequence that changes the socket, as data: each step says what it
// means (pin 5 to GND, outputs off, ...), so that one executor can check a
// list before it sends any of it, and a failure can be explained from the
// list itself rather than from a count of acknowledged commands.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlix {

struct box_step {
    enum class kind {
        pin,          // sx! N SOURCE
        outputs_on,   // sx! oe
        outputs_off,  // sx! od
        reset,        // sx! reset
        grid_short,   // sgs! on or off
        say,          // a console line only
        ask_heater,   // the heater question; a no ends the list there
        wait,         // the warm-up's wait, heaters on
    };
    kind what = kind::say;
    int pin = 0;                            // pin: 1 to 12
    source to = source::null;               // pin
    bool on = false;                        // grid_short
    std::chrono::milliseconds duration{0};  // wait
    // Shown before a command (may be empty), or the line a say step says.
    std::string line = {};

    // sx! and sgs! steps: the ones that go to the box.
    bool is_command() const;
    // pin, reset and grid_short: relays move.
    bool switches() const;
    // What follows "sx! " or "sgs! ": "5 GND", "oe", "reset", "on".
    std::string argument() const;
    // As on the wire: "sx! 5 GND", "sgs! on".
    std::string command() const;

    bool operator==(const box_step&) const = default;
};
using box_steps = std::vector<box_step>;

box_step pin_step(int pin, source to, std::string line = {});
box_step outputs_on_step(std::string line = {});
box_step outputs_off_step(std::string line = {});
box_step reset_step(std::string line = {});
box_step grid_short_step(bool on, std::string line = {});
box_step say_step(std::string line);
box_step ask_heater_step();
box_step wait_step(std::chrono::milliseconds duration);

// The longest wait a list may hold: longer than any tube's warm-up, short
// enough that a typo (3000 for 30) shows at once.
inline constexpr std::chrono::seconds longest_wait{600};

// What is known of the outputs before a list: nothing, unless the caller
// saw the box acknowledge an od since its last oe.
enum class outputs_before { may_be_on, acknowledged_off };

// Throws std::logic_error when the list could harm a tube or hang: a relay
// step while the outputs may be on (they may be at the list's start, and
// are from an oe until an od), a box step after an oe before the next wait
// (the oe ends its stage), or a wait that is not above zero and at most
// longest_wait.
void check_steps(const box_steps& steps, outputs_before start = outputs_before::may_be_on);

// The list cut at its waits: the stages a front end sends with its own
// countdown between them. The waits themselves are left out.
std::vector<box_steps> stages_of(const box_steps& steps);

// What may differ from what the list meant to set up once the step at
// failed did not complete (the box may or may not have taken it): the
// outputs always; the grid short when a grid_short step is at or after
// it; the pins from the first pin step at or after it.
struct uncertain_state {
    std::optional<int> first_pin;
    bool grid_short = false;
};
uncertain_state uncertain_after(const box_steps& steps, std::size_t failed);

}  // namespace vorlix
