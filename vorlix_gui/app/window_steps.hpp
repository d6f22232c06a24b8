#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tk/busy.hpp"
#include "vorlix/apply_sequences.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix_gui {

// The window's side of its applies: the console lines through print, each
// command after the busy check, named for the report before it goes out and
// counted once the box has acknowledged it.
class window_steps : public vorlix::apply_steps {
public:
    using print_line = std::function<void(const std::string&)>;

    window_steps(vorlix::vorlix_comm& link, tk::busy_when_slow& busy, print_line print, std::string& failed_command,
                 int& acknowledged)
        : link_(link),
          busy_(busy),
          print_(std::move(print)),
          failed_command_(failed_command),
          acknowledged_(acknowledged) {}

    void setx(const std::string& argument, std::string_view console_line) override;
    void setgs(const std::string& argument, std::string_view console_line) override;
    void say(std::string_view line) override { print_(std::string(line)); }
    bool confirm_enable() override { return true; }
    void wait_warm_up(std::chrono::milliseconds) override {}
    void await_quiet() override { link_.await_quiet(); }

private:
    vorlix::vorlix_comm& link_;
    tk::busy_when_slow& busy_;
    print_line print_;
    std::string& failed_command_;
    int& acknowledged_;
};

}  // namespace vorlix_gui
