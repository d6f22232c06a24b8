#pragma once

// A program started beside a test or a benchmark: its standard output read
// line by line or to its end, its error stream kept, or both thrown away; or
// all three standard streams on a pseudo-terminal of its own. Killed on
// release if it is still running.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::testing {

enum class child_streams {
    captured,   // standard input /dev/null, output and error read here
    discarded,  // all three on /dev/null
    terminal,   // all three on a new pseudo-terminal, read and typed at here
};

struct child_options {
    child_streams streams = child_streams::captured;
    // Handed to the program as its descriptor 3 when set.
    int descriptor_3 = -1;
};

class child_process {
public:
    // Throws std::runtime_error when the program cannot be started.
    child_process(const std::string& path, const std::vector<std::string>& arguments, child_options options = {});
    ~child_process();

    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    pid_t pid() const { return pid_; }
    std::chrono::steady_clock::time_point started() const { return started_; }

    // The next line of standard output without its line feed; empty when
    // none is complete within the time-out or the output has ended.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);

    // Appends what the program writes within the time-out; false once its
    // output has ended.
    bool read_some(std::string& into, std::chrono::milliseconds timeout);

    // Reads standard output and error until both end; false when the
    // deadline comes first.
    bool read_to_end(std::string& out, std::string& err, std::chrono::steady_clock::time_point deadline);

    // Keys typed on the program's terminal.
    void type(std::string_view keys);

    void send_signal(int signal_number);

    // Closes the reading end of its standard output, as a pager that quits:
    // the program's next write there finds no reader.
    void close_output();

    // Everything the program wrote on its error stream; waits for it to end.
    std::string error_output();

    // The exit status, -1 after a signal; the program is killed when it
    // outlives the time-out.
    int wait(std::chrono::milliseconds timeout);
    // The exit status, -1 after a signal, however long the program runs.
    int wait();

private:
    int finish(int status);

    std::chrono::steady_clock::time_point started_;
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

// A program run to its end with its output captured, killed when it
// outlives the time limit, so that a hanging program fails a test instead
// of stalling the suite.
struct run_result {
    int exit_status = -1;  // -1: killed by a signal
    bool timed_out = false;
    std::string out;
    std::string err;
    std::chrono::steady_clock::duration elapsed{};
};

run_result run_program(const std::string& path, const std::vector<std::string>& arguments,
                       std::chrono::seconds limit = std::chrono::seconds(30));

// The function run in a forked copy of this process, what it returns being
// the copy's exit status; -1 after a signal.
int run_forked(const std::function<int()>& body);

}  // namespace vorlix::testing
