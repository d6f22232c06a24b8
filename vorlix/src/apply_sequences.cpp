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

void add_pins(box_steps& steps, const socket_sources& wiring) {
    for (int pin = 1; pin <= pin_count; ++pin) steps.push_back(pin_step(pin, wiring[pin - 1]));
}

void add_disable_and_reset(box_steps& steps) {
    // Nothing says a box's reset turns its outputs off; no relay moves while
    // they may be live.
    steps.push_back(outputs_off_step("Disable outputs"));
    // "Reset crossbar" is fixed by compatibility: logs and scripts look for it.
    steps.push_back(reset_step("Reset crossbar"));
}

void add_wiring_from_reset(box_steps& steps, const socket_sources& wiring, bool grid_short) {
    add_disable_and_reset(steps);
    // "Short the leakage resistor on NEGV" is fixed by compatibility, as
    // "Reset crossbar" is.
    steps.push_back(grid_short_step(grid_short, grid_short ? "Short the leakage resistor on NEGV"
                                                           : "Leave the leakage resistor on NEGV in circuit"));
    add_pins(steps, wiring);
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

box_steps wiring_steps(const apply_plan& plan) {
    const bool warm_up = plan.warm_up.count() > 0;
    if (warm_up && !plan.roles) throw std::invalid_argument("a warm-up needs the roles of the pins");
    if (warm_up && !plan.enable) throw std::invalid_argument("a warm-up enables the outputs");

    box_steps steps;
    if (!warm_up) {
        add_wiring_from_reset(steps, plan.wiring, plan.grid_short);
        if (!plan.enable) {
            if (!plan.without_enable.empty()) steps.push_back(say_step(plan.without_enable));
            return steps;
        }
        steps.push_back(ask_heater_step());
        steps.push_back(outputs_on_step());
        return steps;
    }

    steps.push_back(say_step("Warm-up: the heaters alone for " + seconds_text(plan.warm_up)));
    add_wiring_from_reset(steps, heaters_only(plan.wiring, *plan.roles), plan.grid_short);
    steps.push_back(ask_heater_step());
    steps.push_back(outputs_on_step());
    steps.push_back(wait_step(plan.warm_up));
    // The pins change under the heaters' supply only with the outputs off.
    steps.push_back(outputs_off_step("Warm-up done: disable outputs for the whole wiring"));
    add_pins(steps, plan.wiring);
    steps.push_back(outputs_on_step());
    return steps;
}

apply_outcome apply_wiring(step_hooks& hooks, const apply_plan& plan) {
    const auto progress = run_steps(wiring_steps(plan), hooks);
    if (progress.declined) return apply_outcome::declined;
    return plan.enable ? apply_outcome::enabled : apply_outcome::not_enabled;
}

box_steps matrix_steps(const matrix_settings& settings) {
    box_steps steps;
    add_disable_and_reset(steps);
    // Each pin's console line, its assignment text, is fixed by compatibility.
    for (int pin = 1; pin <= pin_count; ++pin) {
        auto step = pin_step(pin, settings.wiring[pin - 1]);
        step.line = step.argument();
        steps.push_back(std::move(step));
    }
    steps.push_back(grid_short_step(settings.grid_short));
    if (settings.enable) steps.push_back(outputs_on_step("Enable outputs"));
    return steps;
}

box_steps dead_socket_steps() {
    box_steps steps;
    add_disable_and_reset(steps);
    for (int pin = 1; pin <= pin_count; ++pin)
        steps.push_back(pin_step(pin, source::null, pin == 1 ? "Disconnect every pin" : ""));
    return steps;
}

void make_socket_dead(step_hooks& hooks) { run_steps(dead_socket_steps(), hooks); }

}  // namespace vorlix
