#include "interruption.hpp"

#include <atomic>
#include <thread>

#include "terminal.hpp"

#ifdef _WIN32
#include "vorlix/windows_api.hpp"
#else
#include <signal.h>
#endif

namespace vorlix {

namespace {

std::atomic<int> stop_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");
std::atomic<int> closed_output_watches{0};

constexpr std::chrono::milliseconds wait_slice{20};

}  // namespace

interrupted::interrupted(int signal) : signal_(signal), text_("interrupted by " + signal_name(signal)) {}

std::string signal_name(int signal) {
    switch (signal) {
#ifdef _WIN32
        case hang_up_signal:
            return "the console window closing";
        case interrupt_signal:
            return "Ctrl+C";
        case closed_pipe_signal:
            return "standard output closed";
#else
        case hang_up_signal:
            return "SIGHUP";
        case interrupt_signal:
            return "SIGINT";
        case quit_signal:
            return "SIGQUIT";
        case closed_pipe_signal:
            return "SIGPIPE (standard output closed)";
#endif
        case terminate_signal:
            return "SIGTERM";
        default:
            return "signal " + std::to_string(signal);
    }
}

void request_stop(int signal) noexcept {
    int none = 0;
    stop_signal.compare_exchange_strong(none, signal);
}

int requested_stop() noexcept { return stop_signal.load(); }

void clear_stop() noexcept { stop_signal.store(0); }

void stop_if_interrupted() {
    // Nothing is written while the run waits, so no SIGPIPE would tell.
    if (closed_output_watches.load() > 0 && standard_output_closed()) output_reader_gone();
    if (int signal = requested_stop()) throw interrupted(signal);
}

void output_reader_gone() noexcept {
    if (closed_output_watches.load() > 0) request_stop(closed_pipe_signal);
}

closed_output_stops::closed_output_stops() { ++closed_output_watches; }

closed_output_stops::~closed_output_stops() { --closed_output_watches; }

void wait_or_stop(std::chrono::milliseconds duration) {
    const auto until = std::chrono::steady_clock::now() + duration;
    while (true) {
        stop_if_interrupted();
        const auto left = until - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, wait_slice));
    }
}

#ifdef _WIN32

namespace {

// Set when the run is over: after the console window closes, Windows ends
// the process as soon as the handler returns, so the handler waits for the
// box to be left safe first (Windows allows it about 5 seconds).
HANDLE run_over = nullptr;
constexpr DWORD close_wait_ms = 4500;

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            request_stop(interrupt_signal);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            request_stop(hang_up_signal);
            if (run_over) WaitForSingleObject(run_over, close_wait_ms);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

stop_signals::stop_signals() {
    clear_stop();
    // One for the process: a handler may still be waiting on it after the run.
    if (!run_over) run_over = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (run_over) ResetEvent(run_over);
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

stop_signals::~stop_signals() {
    if (run_over) SetEvent(run_over);
    SetConsoleCtrlHandler(on_console_event, FALSE);
    clear_stop();
}

#else

namespace {

constexpr int handled_signal_numbers[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE};
struct sigaction earlier[std::size(handled_signal_numbers)];

void on_signal(int signal) {
    if (signal == SIGPIPE)
        output_reader_gone();
    else
        request_stop(signal);
}

}  // namespace

static_assert(SIGHUP == hang_up_signal && SIGINT == interrupt_signal && SIGQUIT == quit_signal &&
              SIGPIPE == closed_pipe_signal && SIGTERM == terminate_signal);

stop_signals::stop_signals() {
    clear_stop();
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // The port's reads and writes go on to their own time-outs.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handled_signal_numbers); ++i)
        sigaction(handled_signal_numbers[i], &action, &earlier[i]);
}

stop_signals::~stop_signals() {
    for (std::size_t i = 0; i < std::size(handled_signal_numbers); ++i)
        sigaction(handled_signal_numbers[i], &earlier[i], nullptr);
    clear_stop();
}

#endif

}  // namespace vorlix
