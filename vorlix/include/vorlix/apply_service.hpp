#pragma once

// Putting a wiring on a connected box, the one way every front end does
// it: the wiring rules, the heater question through the front end, the
// steps through the executor, and after a failure one policy: the socket
// made dead wherever the outputs may be on, or wherever the box's answers
// no longer line up with the commands. The front end says how a command
// goes out, how the question is asked and how the socket is made dead;
// whoever else watches a change (a log, a daemon) plugs in an observer.

#include <array>
#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "vorlix/apply_sequences.hpp"
#include "vorlix/box_steps.hpp"
#include "vorlix/step_executor.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix {

// The longest warm-up a front end takes.
inline constexpr double longest_warm_up_seconds = std::chrono::duration<double>(longest_wait).count();

// A warm-up's seconds to the millisecond. A positive time that gives zero
// would be no warm-up at all: callers refuse it (see warm_up_too_short)
// rather than drop the warm-up.
std::chrono::milliseconds warm_up_duration(double seconds);
bool warm_up_too_short(double seconds);

// What the box has acknowledged so far; empty where it is not known.
struct acknowledged_state {
    std::array<std::optional<source>, pin_count> pins{};
    std::optional<bool> grid_short;
    // False once an od is answered, true from the moment an oe goes out.
    bool outputs_may_be_on = true;
};

// Told of every change; each call must not throw.
class apply_observer {
public:
    virtual ~apply_observer() = default;
    // The checked list, before its first command goes out.
    virtual void starting(const box_steps& steps) = 0;
    // One command the box answered, with what it means.
    virtual void answered(const box_step& step, const acknowledged_state& state) = 0;
    // The list ran (declined: the heater question had a no).
    virtual void finished(apply_outcome outcome, const acknowledged_state& state) = 0;
    // The step at failed (null: the wait for quiet after the last); made_dead
    // tells whether the safe-off was run.
    virtual void failed(const std::exception_ptr& failure, const box_step* at, bool made_dead,
                        const acknowledged_state& state) = 0;
};

// The front end's part.
class apply_front_end : public step_hooks {
public:
    // After a failure where the policy wants it: the socket made dead as
    // far as the box answers (dead_socket_steps, markers that answer
    // nothing let through). Throws nothing: the first failure is the one to
    // pass on.
    virtual void make_socket_dead(const std::exception_ptr& failure) = 0;
};

struct apply_request {
    socket_sources wiring{};
    // Needed for a warm-up: they tell the heater pins.
    std::optional<socket_roles> roles;
    bool enable = true;
    std::chrono::milliseconds warm_up{0};
    // Said when enable is false, in the front end's words ("Output enable
    // not sent (--no-enable)").
    std::string without_enable = {};
};

// Whether a failure calls for the safe-off: the outputs may be on, or the
// box's answers are out of step (stray_marker_error).
bool calls_for_dead_socket(const std::exception_ptr& failure, bool outputs_may_be_on);

class apply_service {
public:
    explicit apply_service(apply_observer* observer = nullptr) : observer_(observer) {}

    // Throws std::invalid_argument for a warm-up without roles or without
    // enable, before anything is sent. A failure of a step goes on after
    // the policy's safe-off.
    apply_outcome apply(const apply_request& request, apply_front_end& front_end);

    // A setup: the rules first (check_setup's errors, unless ignore_rules),
    // then its wiring as above.
    apply_outcome apply(const tube_setup& setup, const std::string& label, bool ignore_rules, apply_request how,
                        apply_front_end& front_end);

    // A list a front end built itself (the window's own order, a warm-up's
    // stage), checked and run under the same policy; progress tells how far
    // it got.
    apply_outcome run(const box_steps& steps, apply_front_end& front_end, step_progress& progress);

private:
    apply_observer* observer_;
};

}  // namespace vorlix
