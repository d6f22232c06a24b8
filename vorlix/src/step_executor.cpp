#include "vorlix/step_executor.hpp"

namespace vorlix {

void run_steps(const box_steps& steps, step_hooks& hooks, step_progress& progress, outputs_before start) {
    progress = {};
    check_steps(steps, start);
    for (; progress.at < steps.size(); ++progress.at) {
        const box_step& step = steps[progress.at];
        switch (step.what) {
            case box_step::kind::say:
                hooks.say(step.line);
                break;
            case box_step::kind::ask_heater:
                if (!hooks.confirm_heater()) {
                    progress.declined = true;
                    hooks.await_quiet();
                    return;
                }
                break;
            case box_step::kind::wait:
                // A stray answer is better found before the wait than after it.
                hooks.await_quiet();
                hooks.wait(step.duration);
                break;
            default:
                hooks.send(step);
                break;
        }
    }
    hooks.await_quiet();
}

step_progress run_steps(const box_steps& steps, step_hooks& hooks, outputs_before start) {
    step_progress progress;
    run_steps(steps, hooks, progress, start);
    return progress;
}

}  // namespace vorlix
