#pragma once

// The one way a list of steps reaches the box. The front end says through
// its hooks how a command goes out, what a console line looks like, how
// the heater question is asked and how a wait passes; the executor keeps
// the order, refuses a list that check_steps refuses before anything is
// sent, and waits for the box to fall quiet before each wait and at the
// end.

#include <chrono>
#include <cstddef>
#include <string_view>

#include "vorlix/box_steps.hpp"

namespace vorlix {

// Each call may throw to stop the list (an interruption, a failed
// command); the executor passes it on.
class step_hooks {
public:
    virtual ~step_hooks() = default;
    // One command to the box (step.command()), after step.line when that
    // is not empty.
    virtual void send(const box_step& step) = 0;
    // A line of the run's transcript.
    virtual void say(std::string_view line) = 0;
    // The heater question: false leaves the outputs off.
    virtual bool confirm_heater() = 0;
    // The warm-up's wait, heaters on.
    virtual void wait(std::chrono::milliseconds duration) = 0;
    // Every command so far is answered and a wait or the end follows, so
    // nothing more may come from the box (vorlix_comm::await_quiet).
    virtual void await_quiet() = 0;
};

struct step_progress {
    // The step under way, or the one that failed; the list's size once it
    // ran to its end.
    std::size_t at = 0;
    // The heater question was answered no: the list ended there.
    bool declined = false;
};

// Runs the list; progress tells how far it got, also when it throws.
void run_steps(const box_steps& steps, step_hooks& hooks, step_progress& progress,
               outputs_before start = outputs_before::may_be_on);
// The same, for a caller that needs no progress.
step_progress run_steps(const box_steps& steps, step_hooks& hooks, outputs_before start = outputs_before::may_be_on);

}  // namespace vorlix
