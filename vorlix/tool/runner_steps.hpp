#pragma once

#include <ostream>

#include "command_runner.hpp"
#include "vorlix/setup_apply.hpp"

namespace vorlix {

// The sequences' commands through the run's command runner, which stops
// at the next command once a stop is asked for; the transcript on out. It
// asks nothing (the outputs go on) and its warm-up waits in silence.
class runner_steps : public step_hooks {
public:
    runner_steps(command_runner& commands, std::ostream& out) : commands_(commands), out_(out) {}

    void send(const box_step& step) override;
    void say(std::string_view line) override;
    bool confirm_heater() override { return true; }
    void wait(std::chrono::milliseconds duration) override;
    void await_quiet() override { commands_.await_quiet(); }

protected:
    std::ostream& out() { return out_; }

private:
    command_runner& commands_;
    std::ostream& out_;
};

}  // namespace vorlix
