#pragma once

// A program running beside the test, its standard output read line by line
// and its error stream kept; killed on release if it is still running.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vorlix::e2e {

class child_process {
public:
    child_process(const std::string& path, const std::vector<std::string>& arguments);
    ~child_process();

    child_process(const child_process&) = delete;
    child_process& operator=(const child_process&) = delete;

    // The next line of standard output without its line feed; empty when
    // none is complete within the time-out or the output has ended.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);

    void send_signal(int signal_number);

    // Closes the reading end of its standard output, as a pager that quits:
    // the program's next write there finds no reader.
    void close_output();

    // Everything the program wrote on its error stream; waits for it to end.
    std::string error_output();

    // The exit status, -1 after a signal; the program is killed when it
    // outlives the time-out.
    int wait(std::chrono::milliseconds timeout);

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string pending_;
    std::optional<int> status_;
};

}  // namespace vorlix::e2e
