#pragma once

#include <chrono>
#include <exception>
#include <string>

namespace vorlix {

// A stop asked for from outside the run: Ctrl+C, the terminal closed, kill,
// and in a run that lights the heaters first, its output's reader gone.
// The signal handler only records it; the run acts on it between two
// commands (or during a wait), where the box can still be left safe.

// What stops the run where a stop was asked for.
class interrupted : public std::exception {
public:
    explicit interrupted(int signal);

    int signal() const noexcept { return signal_; }
    const char* what() const noexcept override { return text_.c_str(); }

private:
    int signal_;
    std::string text_;
};

// The signal numbers of the stops, on every platform; Windows' console
// events are told as these.
inline constexpr int hang_up_signal = 1;
inline constexpr int interrupt_signal = 2;
inline constexpr int quit_signal = 3;
inline constexpr int closed_pipe_signal = 13;
inline constexpr int terminate_signal = 15;

// "SIGINT", "SIGQUIT", "SIGTERM", "SIGHUP", "SIGPIPE (standard output
// closed)" (on Windows "Ctrl+C" for Ctrl+C and Ctrl+Break, "the console
// window closing" and "standard output closed"); the number for any other.
std::string signal_name(int signal);

// The exit status after a stop by this signal, as a shell reports it: 130
// for SIGINT, 131 for SIGQUIT, 143 for SIGTERM, 129 for SIGHUP, 141 for
// SIGPIPE.
inline int exit_status_after(int signal) { return 128 + signal; }

// Records a stop; the first one counts. Safe in a signal handler.
void request_stop(int signal) noexcept;

// The signal of the stop asked for, 0 when none.
int requested_stop() noexcept;

// Forgets a recorded stop (for a process that runs more than once).
void clear_stop() noexcept;

// Throws interrupted when a stop was asked for.
void stop_if_interrupted();

// Waits for `duration`, or throws interrupted soon after a stop is asked for.
void wait_or_stop(std::chrono::milliseconds duration);

// A write to standard output failed because its reader is gone. While a
// closed_output_stops lives, that is a stop by SIGPIPE; else the write's
// failure is all there is. Safe in a signal handler.
void output_reader_gone() noexcept;

// While it lives, the heaters may be on alone: a closed output leaves the
// user blind to the run, so a write to a closed pipe and an output found
// closed between two commands or during a wait stop the run.
class closed_output_stops {
public:
    closed_output_stops();
    ~closed_output_stops();

    closed_output_stops(const closed_output_stops&) = delete;
    closed_output_stops& operator=(const closed_output_stops&) = delete;
};

// While it lives, SIGINT, SIGQUIT, SIGTERM and SIGHUP (on Windows Ctrl+C,
// Ctrl+Break and the console window closing) only record a stop, and
// SIGPIPE does not end the process (see output_reader_gone); the earlier
// handling comes back when it goes. A stop recorded before or left after is
// cleared.
class stop_signals {
public:
    stop_signals();
    ~stop_signals();

    stop_signals(const stop_signals&) = delete;
    stop_signals& operator=(const stop_signals&) = delete;
};

}  // namespace vorlix
