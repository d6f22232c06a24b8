#pragma once

#include <array>
#include <chrono>
#include <exception>
#include <ostream>
#include <string>

#include "command_runner.hpp"
#include "run_record.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix {

// The tool's commands, each after a console line of its own where the run
// has one. Errors of the link pass unchanged.

// Outputs disabled first, then reset and every pin on NC.
void make_safe(command_runner& commands, std::ostream& out);

// How long the outputs may take to go off after a stop: the box may be why
// the user stopped the run.
inline constexpr std::chrono::seconds stop_reply_wait{1};

// After a stop: outputs disabled, within stop_reply_wait for the reply; the
// record tells whether it worked. Throws nothing.
void disable_outputs_after_stop(vorlix_comm& link, run_record& record, std::ostream& out);

// After a stop in a run that had the heaters on alone: the socket made dead
// as far as the box answers, each command within stop_reply_wait for its
// reply; the record tells how far it got. Throws nothing.
void make_dead_after_stop(vorlix_comm& link, run_record& record, std::ostream& out);

// After a failure of the run's commands, when the outputs may be on (not
// for --off, which was making the socket dead) or the box's answers no
// longer line up with the commands (stray_marker_error):
// the socket made dead as far as the box answers, each command within
// stop_reply_wait for its reply, markers that answer nothing let through;
// the record tells how it went. Otherwise nothing. Throws nothing.
void make_dead_after_failure(vorlix_comm& link, run_record& record, std::ostream& out,
                             const std::exception_ptr& failure);

}  // namespace vorlix
