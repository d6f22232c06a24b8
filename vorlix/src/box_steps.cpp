#include "vorlix/box_steps.hpp"

#include <stdexcept>
#include <utility>

namespace vorlix {

bool box_step::is_command() const { return what != kind::say && what != kind::ask_heater && what != kind::wait; }

bool box_step::switches() const { return what == kind::pin || what == kind::reset || what == kind::grid_short; }

std::string box_step::argument() const {
    switch (what) {
        case kind::pin:
            return std::to_string(pin) + " " + std::string(box_name(to));
        case kind::outputs_on:
            return "oe";
        case kind::outputs_off:
            return "od";
        case kind::reset:
            return "reset";
        case kind::grid_short:
            return on ? "on" : "off";
        case kind::say:
        case kind::ask_heater:
        case kind::wait:
            break;
    }
    throw std::logic_error("a step that sends nothing has no argument");
}

std::string box_step::command() const { return (what == kind::grid_short ? "sgs! " : "sx! ") + argument(); }

box_step pin_step(int pin, source to, std::string line) {
    if (pin < 1 || pin > pin_count) throw std::invalid_argument("no such pin: " + std::to_string(pin));
    box_step step{box_step::kind::pin};
    step.pin = pin;
    step.to = to;
    step.line = std::move(line);
    return step;
}

box_step outputs_on_step(std::string line) {
    return {box_step::kind::outputs_on, 0, source::null, false, {}, std::move(line)};
}

box_step outputs_off_step(std::string line) {
    return {box_step::kind::outputs_off, 0, source::null, false, {}, std::move(line)};
}

box_step reset_step(std::string line) { return {box_step::kind::reset, 0, source::null, false, {}, std::move(line)}; }

box_step grid_short_step(bool on, std::string line) {
    return {box_step::kind::grid_short, 0, source::null, on, {}, std::move(line)};
}

box_step say_step(std::string line) { return {box_step::kind::say, 0, source::null, false, {}, std::move(line)}; }

box_step ask_heater_step() { return {box_step::kind::ask_heater}; }

box_step wait_step(std::chrono::milliseconds duration) {
    return {box_step::kind::wait, 0, source::null, false, duration, {}};
}

void check_steps(const box_steps& steps, outputs_before start) {
    bool outputs_may_be_on = start == outputs_before::may_be_on;
    bool stage_ended_by_oe = false;
    for (const auto& step : steps) {
        if (step.what == box_step::kind::wait) {
            if (step.duration.count() <= 0 || step.duration > longest_wait)
                throw std::logic_error("a wait of " + std::to_string(step.duration.count()) +
                                       " ms: every wait is above zero and at most " +
                                       std::to_string(longest_wait.count()) + " s");
            stage_ended_by_oe = false;
            continue;
        }
        if (!step.is_command()) continue;
        if (stage_ended_by_oe)
            throw std::logic_error(step.command() +
                                   " after an oe: the oe is the last command before a wait or the end");
        if (step.switches() && outputs_may_be_on)
            throw std::logic_error(step.command() + " while the outputs may be on: an od comes first");
        if (step.what == box_step::kind::outputs_off) outputs_may_be_on = false;
        if (step.what == box_step::kind::outputs_on) {
            outputs_may_be_on = true;
            stage_ended_by_oe = true;
        }
    }
}

std::vector<box_steps> stages_of(const box_steps& steps) {
    std::vector<box_steps> stages(1);
    for (const auto& step : steps) {
        if (step.what == box_step::kind::wait)
            stages.emplace_back();
        else
            stages.back().push_back(step);
    }
    return stages;
}

uncertain_state uncertain_after(const box_steps& steps, std::size_t failed) {
    uncertain_state uncertain;
    for (std::size_t i = failed; i < steps.size(); ++i) {
        if (steps[i].what == box_step::kind::pin && !uncertain.first_pin) uncertain.first_pin = steps[i].pin;
        if (steps[i].what == box_step::kind::grid_short) uncertain.grid_short = true;
    }
    return uncertain;
}

}  // namespace vorlix
