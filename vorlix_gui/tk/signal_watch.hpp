#pragma once

#include <string>

#include "tk/interpreter.hpp"

namespace tk {

// Brings the signals that ask the program to end (SIGTERM, SIGINT, SIGHUP)
// into the event loop: the handler only writes the signal's number to a
// pipe, and the loop, reading it, runs a command of ours. A signal ignored
// when the watch begins stays ignored. One at a time in the process;
// released, the earlier handlers come back. Windows sends a
// window no such signals: there it watches nothing.
// The number of SIGHUP, which Windows does not have; the program ends on
// the end of the session as on a hang-up.
constexpr int hang_up_signal = 1;

// "SIGTERM", "SIGINT", "SIGHUP"; else "signal N".
std::string signal_name(int signal);

class signal_watch {
public:
    signal_watch(interpreter& interp, std::string command_name);
    ~signal_watch();

    signal_watch(const signal_watch&) = delete;
    signal_watch& operator=(const signal_watch&) = delete;

    // The signal that came last; 0 before any.
    int last_signal() const { return last_signal_; }

private:
    static void readable(void* watch, int mask);

    interpreter& interp_;
    std::string command_name_;
    int last_signal_ = 0;
};

}  // namespace tk
