#pragma once

#include <optional>
#include <string>

namespace vorlix {

// How far a run with the box got, kept as it goes, for the report of a run
// that ends early.
struct run_record {
    bool box_contacted = false;  // the port was to be opened
    bool off = false;            // the run makes the socket dead (--off)
    bool connected = false;      // the box identified itself
    // The command under way when the run ended, as it goes on the wire
    // ("sx! 5 GND"); empty between commands and after the last.
    std::optional<std::string> command;
    bool command_sent = false;  // ... and it had been sent
    // Until the box has answered an od of this run, and from the moment an
    // oe goes out.
    bool outputs_may_be_on = true;

    // After a stop: whether the outputs were disabled, or the socket made
    // dead (od, reset, every pin NC).
    enum class outputs { untouched, disabled, dead, unknown };
    outputs after_stop = outputs::untouched;
    std::string after_stop_error;  // for unknown: why

    // After a failure while the outputs may be on, or with the box's
    // answers out of step with the commands: dead (od, reset, every pin NC)
    // or unknown (the safe-off failed too).
    outputs after_failure = outputs::untouched;
    std::string after_failure_error;  // for unknown: why
};

}  // namespace vorlix
