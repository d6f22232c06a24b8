#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tk/busy.hpp"
#include "vorlix/step_executor.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix_gui {

// The window's side of its applies: the console lines through print, each
// command after the busy check and named for the report before it goes out.
class window_steps : public vorlix::step_hooks {
public:
    using print_line = std::function<void(const std::string&)>;

    window_steps(vorlix::vorlix_comm& link, tk::busy_when_slow& busy, print_line print, std::string& failed_command)
        : link_(link), busy_(busy), print_(std::move(print)), failed_command_(failed_command) {}

    void send(const vorlix::box_step& step) override;
    void say(std::string_view line) override { print_(std::string(line)); }
    bool confirm_heater() override { return true; }
    // The window counts down in its event loop, between two lists.
    void wait(std::chrono::milliseconds) override {}
    void await_quiet() override { link_.await_quiet(); }

private:
    vorlix::vorlix_comm& link_;
    tk::busy_when_slow& busy_;
    print_line print_;
    std::string& failed_command_;
};

}  // namespace vorlix_gui
