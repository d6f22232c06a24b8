#pragma once

// A run that sets pins, as far as tubes concern it: the setup from a file
// or the library, what is printed about it, the wiring rules, and the box
// sequence with its question, warm-up and outcome.

#include <optional>
#include <ostream>
#include <string>

#include "check_command.hpp"
#include "command_runner.hpp"
#include "runner_steps.hpp"
#include "tube_options.hpp"
#include "vorlix/audit/link_audit.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/vocabulary.hpp"
#include "vorlix/vorlix_comm.hpp"

namespace vorlix {

// What a run that names no pins uses: the setup file (or with --tube the
// library's type), after what is to be shown before sending (the type's
// card, the notes) and the rules. Nothing after error lines on err: the
// run ends with status 2.
std::optional<tube_setup> prepare_run_setup(const std::string& fname, const tube_options& options,
                                            const tube_catalogue& tubes, const std::string& prog, std::ostream& out,
                                            std::ostream& err);

// The pins through the run's commands (pin 1 first), with
// the heater question and the warm-up the setup and options ask for; setup
// is null for pins typed on the command line. The exit status when the run
// did not end as asked (1: the outputs were left off), else nothing.
// After a failure that calls for it, make_dead makes the socket dead
// before the failure goes on. The audit, where there is one, hears where a
// warm-up's heater stage ends and its wiring stage begins.
std::optional<int> run_wiring(command_runner& commands, const socket_sources& wiring, const tube_setup* setup,
                              const tube_options& options, bool enable, const std::string& prog, std::ostream& out,
                              std::ostream& err, const runner_steps::dead_socket_maker& make_dead,
                              audit::link_audit* audit = nullptr);

}  // namespace vorlix
