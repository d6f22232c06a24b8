#pragma once

#include <exception>
#include <functional>
#include <ostream>
#include <utility>

#include "command_runner.hpp"
#include "vorlix/apply_service.hpp"

namespace vorlix {

// The sequences' commands through the run's command runner, which stops
// at the next command once a stop is asked for; the transcript on out. It
// asks nothing (the outputs go on) and its warm-up waits in silence. The
// safe-off after a failure is make_dead's; without one there is none.
class runner_steps : public apply_front_end {
public:
    using dead_socket_maker = std::function<void(const std::exception_ptr&)>;

    runner_steps(command_runner& commands, std::ostream& out, dead_socket_maker make_dead = {})
        : commands_(commands), out_(out), make_dead_(std::move(make_dead)) {}

    void send(const box_step& step) override;
    void say(std::string_view line) override;
    bool confirm_heater() override { return true; }
    void wait(std::chrono::milliseconds duration) override;
    void await_quiet() override { commands_.await_quiet(); }
    void make_socket_dead(const std::exception_ptr& failure) override {
        if (make_dead_) make_dead_(failure);
    }

protected:
    std::ostream& out() { return out_; }

private:
    command_runner& commands_;
    std::ostream& out_;
    dead_socket_maker make_dead_;
};

}  // namespace vorlix
