#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "tk/busy.hpp"
#include "vorlix/apply_service.hpp"
#include "vorlix/step_executor.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix_gui {

// What became of a list the window sent on a link.
struct sent_steps {
    std::string failed_command;  // the command under way when it failed
    vorlix::step_progress progress;
    std::exception_ptr failure;
    bool made_dead = false;  // the failure called for the safe-off
    std::string not_dead;    // why the safe-off stopped short; empty when it ran
};

// The window's side of its applies: the console lines through print, each
// command after the busy check and named for the report before it goes out.
class window_steps : public vorlix::apply_front_end {
public:
    using print_line = std::function<void(const std::string&)>;

    window_steps(vorlix::vorlix_comm& link, tk::busy_when_slow& busy, print_line print, sent_steps& record)
        : link_(link), busy_(busy), print_(std::move(print)), record_(record) {}

    void send(const vorlix::box_step& step) override;
    void say(std::string_view line) override { print_(std::string(line)); }
    bool confirm_heater() override { return true; }
    // The window counts down in its event loop, between two lists.
    void wait(std::chrono::milliseconds) override {}
    void await_quiet() override { link_.await_quiet(); }
    void make_socket_dead(const std::exception_ptr& failure) override;

private:
    vorlix::vorlix_comm& link_;
    tk::busy_when_slow& busy_;
    print_line print_;
    sent_steps& record_;
};

// The list run through the apply service on the link; a failure is kept in
// the record, not thrown.
sent_steps send_through_service(vorlix::vorlix_comm& link, tk::busy_when_slow& busy,
                                const window_steps::print_line& print, const vorlix::box_steps& steps);

// The box sent an end marker no command asked for.
bool answers_were_out_of_step(const std::exception_ptr& failure);

// The socket made dead on the link as far as the box answers; empty, or why
// it could not be.
std::string make_dead_on(vorlix::vorlix_comm& link, tk::busy_when_slow& busy, const window_steps::print_line& print);

}  // namespace vorlix_gui
