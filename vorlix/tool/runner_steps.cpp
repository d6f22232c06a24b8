#include "runner_steps.hpp"

#include "interruption.hpp"

namespace vorlix {

void runner_steps::send(const box_step& step) {
    if (step.what == box_step::kind::grid_short)
        commands_.setgs(step.argument(), step.line);
    else
        commands_.setx(step.argument(), step.line);
}

void runner_steps::say(std::string_view line) { out_ << line << '\n'; }

void runner_steps::wait(std::chrono::milliseconds duration) {
    out_.flush();
    wait_or_stop(duration);
}

}  // namespace vorlix
