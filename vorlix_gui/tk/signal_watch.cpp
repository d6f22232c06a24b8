#include "tk/signal_watch.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <system_error>
#endif

namespace tk {

#ifdef _WIN32

std::string signal_name(int signal) { return "signal " + std::to_string(signal); }

signal_watch::signal_watch(interpreter& interp, std::string command_name)
    : interp_(interp), command_name_(std::move(command_name)) {}

signal_watch::~signal_watch() = default;

void signal_watch::readable(void*, int) {}

#else

namespace {

constexpr int watched_signals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction earlier[std::size(watched_signals)];
int pipe_ends[2] = {-1, -1};
bool watching = false;

void on_signal(int signal) {
    const int saved_errno = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal for the loop.
    [[maybe_unused]] const auto written = write(pipe_ends[1], &number, 1);
    errno = saved_errno;
}

void set_flags(int fd) {
    if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0 || fcntl(fd, F_SETFD, FD_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "signal pipe");
}

}  // namespace

static_assert(SIGHUP == hang_up_signal);

std::string signal_name(int signal) {
    switch (signal) {
        case SIGTERM:
            return "SIGTERM";
        case SIGINT:
            return "SIGINT";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}

signal_watch::signal_watch(interpreter& interp, std::string command_name)
    : interp_(interp), command_name_(std::move(command_name)) {
    if (watching) throw std::logic_error("the signals are watched already");
    if (pipe(pipe_ends) != 0) throw std::system_error(errno, std::generic_category(), "signal pipe");
    set_flags(pipe_ends[0]);
    set_flags(pipe_ends[1]);
    Tcl_CreateFileHandler(pipe_ends[0], TCL_READABLE, &signal_watch::readable, this);
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // The port's reads and writes go on to their own time-outs.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(watched_signals); ++i) {
        sigaction(watched_signals[i], nullptr, &earlier[i]);
        // Ignored from the start (nohup, a background job): left so.
        if (earlier[i].sa_handler != SIG_IGN) sigaction(watched_signals[i], &action, nullptr);
    }
    watching = true;
}

signal_watch::~signal_watch() {
    for (std::size_t i = 0; i < std::size(watched_signals); ++i) sigaction(watched_signals[i], &earlier[i], nullptr);
    Tcl_DeleteFileHandler(pipe_ends[0]);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    pipe_ends[0] = pipe_ends[1] = -1;
    watching = false;
}

void signal_watch::readable(void* watch, int) {
    auto* self = static_cast<signal_watch*>(watch);
    unsigned char number = 0;
    while (read(pipe_ends[0], &number, 1) == 1) {
        self->last_signal_ = number;
        Tcl_Interp* interp = self->interp_.raw();
        // As an event's command: its error is a background error.
        const int result = Tcl_EvalEx(interp, self->command_name_.c_str(), -1, TCL_EVAL_GLOBAL);
        if (result != TCL_OK) Tcl_BackgroundException(interp, result);
    }
}

#endif

}  // namespace tk
