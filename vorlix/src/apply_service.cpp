#include "vorlix/apply_service.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "vorlix/errors.hpp"
#include "vorlix/setup_apply.hpp"

namespace vorlix {

namespace {

void take_acknowledged(acknowledged_state& state, const box_step& step) {
    switch (step.what) {
        case box_step::kind::pin:
            state.pins[static_cast<std::size_t>(step.pin - 1)] = step.to;
            break;
        case box_step::kind::reset:
            state.pins.fill(source::null);
            break;
        case box_step::kind::grid_short:
            state.grid_short = step.on;
            break;
        case box_step::kind::outputs_off:
            state.outputs_may_be_on = false;
            break;
        default:
            break;
    }
}

// The front end's hooks, with what the box acknowledged kept on the way.
class watched_hooks : public step_hooks {
public:
    watched_hooks(step_hooks& front_end, apply_observer* observer) : front_end_(front_end), observer_(observer) {}

    void send(const box_step& step) override {
        // Live before the box has even answered.
        if (step.what == box_step::kind::outputs_on) state.outputs_may_be_on = true;
        front_end_.send(step);
        take_acknowledged(state, step);
        if (observer_) observer_->answered(step, state);
    }
    void say(std::string_view line) override { front_end_.say(line); }
    bool confirm_heater() override { return front_end_.confirm_heater(); }
    void wait(std::chrono::milliseconds duration) override { front_end_.wait(duration); }
    void await_quiet() override { front_end_.await_quiet(); }

    acknowledged_state state;

private:
    step_hooks& front_end_;
    apply_observer* observer_;
};

// Before anything is sent, and before the rules: a warm-up needs the roles
// to tell the heater pins, and ends with the outputs enabled.
void refuse_impossible_warm_up(std::chrono::milliseconds warm_up, bool has_roles, bool enable) {
    if (warm_up.count() > 0 && (!has_roles || !enable))
        throw std::invalid_argument("a warm-up needs the roles of the pins and enables the outputs");
}

}  // namespace

std::chrono::milliseconds warm_up_duration(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(std::llround(seconds * 1000)));
}

bool warm_up_too_short(double seconds) { return seconds > 0 && warm_up_duration(seconds).count() == 0; }

bool calls_for_dead_socket(const std::exception_ptr& failure, bool outputs_may_be_on) {
    // Out of step, any acknowledgement, the od's too, may have been another command's.
    return outputs_may_be_on || is_stray_marker(failure);
}

apply_outcome apply_service::apply(const apply_request& request, apply_front_end& front_end) {
    refuse_impossible_warm_up(request.warm_up, request.roles.has_value(), request.enable);
    apply_plan plan;
    plan.wiring = request.wiring;
    plan.enable = request.enable;
    plan.warm_up = request.warm_up;
    plan.roles = request.roles;
    plan.without_enable = request.without_enable;
    step_progress progress;
    return run(wiring_steps(plan), front_end, progress);
}

apply_outcome apply_service::run(const box_steps& steps, apply_front_end& front_end, step_progress& progress) {
    check_steps(steps);
    if (observer_) observer_->starting(steps);

    watched_hooks hooks(front_end, observer_);
    try {
        run_steps(steps, hooks, progress);
    } catch (...) {
        const auto failure = std::current_exception();
        const bool dead = calls_for_dead_socket(failure, hooks.state.outputs_may_be_on);
        if (dead) front_end.make_socket_dead(failure);
        const box_step* at = progress.at < steps.size() ? &steps[progress.at] : nullptr;
        if (observer_) observer_->failed(failure, at, dead, hooks.state);
        throw;
    }
    const bool enables = std::any_of(steps.begin(), steps.end(),
                                     [](const box_step& step) { return step.what == box_step::kind::outputs_on; });
    const auto outcome = progress.declined ? apply_outcome::declined
                         : enables         ? apply_outcome::enabled
                                           : apply_outcome::not_enabled;
    if (observer_) observer_->finished(outcome, hooks.state);
    return outcome;
}

apply_outcome apply_service::apply(const tube_setup& setup, const std::string& label, bool ignore_rules,
                                   apply_request how, apply_front_end& front_end) {
    refuse_impossible_warm_up(how.warm_up, setup.roles.has_value(), how.enable);
    if (!ignore_rules) check_setup(setup, label);
    how.wiring = setup.pins;
    how.roles = setup.roles;
    return apply(how, front_end);
}

}  // namespace vorlix
