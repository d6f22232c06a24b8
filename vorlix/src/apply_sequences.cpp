#include "vorlix/apply_sequences.hpp"

#include <algorithm>
#include <stdexcept>

namespace vorlix {

namespace {

bool is_heater_pin(const pin_roles& roles) {
    return std::any_of(roles.begin(), roles.end(), [](const pin_role& role) {
        return role.kind == role_kind::heater || role.kind == role_kind::heater_tap || role.kind == role_kind::filament;
    });
}

std::string assignment(int pin, source value) { return std::to_string(pin) + " " + std::string(box_name(value)); }

void send_pins(apply_steps& steps, const socket_sources& wiring) {
    for (int pin = 1; pin <= pin_count; ++pin) steps.setx(assignment(pin, wiring[pin - 1]), {});
}

void disable_and_reset(apply_steps& steps) {
    // Nothing says a box's reset turns its outputs off; no relay moves while
    // they may be live.
    steps.setx("od", "Disable outputs");
    // "Reset crossbar" is fixed by compatibility: logs and scripts look for it.
    steps.setx("reset", "Reset crossbar");
}

void wire_from_reset(apply_steps& steps, const socket_sources& wiring, bool grid_short) {
    disable_and_reset(steps);
    // "Short the leakage resistor on NEGV" is fixed by compatibility, as
    // "Reset crossbar" is.
    if (grid_short)
        steps.setgs("on", "Short the leakage resistor on NEGV");
    else
        steps.setgs("off", "Leave the leakage resistor on NEGV in circuit");
    send_pins(steps, wiring);
}

std::string seconds_text(std::chrono::milliseconds duration) {
    const auto ms = duration.count();
    if (ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
    return std::to_string(ms / 1000) + "." + std::to_string(ms % 1000 / 100) + " s";
}

}  // namespace

socket_sources heaters_only(const socket_sources& wiring, const socket_roles& roles) {
    socket_sources heaters{};
    for (std::size_t i = 0; i < wiring.size(); ++i) heaters[i] = is_heater_pin(roles[i]) ? wiring[i] : source::null;
    return heaters;
}

apply_outcome apply_wiring(apply_steps& steps, const apply_plan& plan) {
    const bool warm_up = plan.warm_up.count() > 0;
    if (warm_up && !plan.roles) throw std::invalid_argument("a warm-up needs the roles of the pins");
    if (warm_up && !plan.enable) throw std::invalid_argument("a warm-up enables the outputs");

    if (!warm_up) {
        wire_from_reset(steps, plan.wiring, plan.grid_short);
        if (!plan.enable) {
            steps.say("Output enable not sent (--no-enable)");
            steps.await_quiet();
            return apply_outcome::not_enabled;
        }
        if (!steps.confirm_enable()) {
            steps.await_quiet();
            return apply_outcome::declined;
        }
        steps.setx("oe", {});
        steps.await_quiet();
        return apply_outcome::enabled;
    }

    steps.say("Warm-up: the heaters alone for " + seconds_text(plan.warm_up));
    wire_from_reset(steps, heaters_only(plan.wiring, *plan.roles), plan.grid_short);
    if (!steps.confirm_enable()) {
        steps.await_quiet();
        return apply_outcome::declined;
    }
    steps.setx("oe", {});
    // A stray answer is better found before the heaters' wait than after it.
    steps.await_quiet();
    steps.wait_warm_up(plan.warm_up);
    // The pins change under the heaters' supply only with the outputs off.
    steps.setx("od", "Warm-up done: disable outputs for the whole wiring");
    send_pins(steps, plan.wiring);
    steps.setx("oe", {});
    steps.await_quiet();
    return apply_outcome::enabled;
}

void apply_matrix(apply_steps& steps, const matrix_settings& settings) {
    disable_and_reset(steps);
    // Each pin's console line, its assignment text, is fixed by compatibility.
    for (int pin = 1; pin <= pin_count; ++pin) {
        const auto text = assignment(pin, settings.wiring[pin - 1]);
        steps.setx(text, text);
    }
    steps.setgs(settings.grid_short ? "on" : "off", {});
    if (settings.enable) steps.setx("oe", "Enable outputs");
    steps.await_quiet();
}

void make_socket_dead(apply_steps& steps) {
    disable_and_reset(steps);
    for (int pin = 1; pin <= pin_count; ++pin)
        steps.setx(assignment(pin, source::null), pin == 1 ? "Disconnect every pin" : "");
    steps.await_quiet();
}

}  // namespace vorlix
