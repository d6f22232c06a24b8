#pragma once

// The vorlix-sim program beside the test, so that the box's own records do
// not count in the test's memory. A thread of its own reads its state lines
// as they come, so that it never blocks on a full pipe.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.hpp"

namespace vorlix::faults {

class simulator_program {
public:
    // Throws std::runtime_error when the program reports no port.
    explicit simulator_program(const std::vector<std::string>& arguments);
    ~simulator_program();

    simulator_program(const simulator_program&) = delete;
    simulator_program& operator=(const simulator_program&) = delete;

    const std::string& port() const { return port_; }

    // True once `count` state lines have come.
    bool wait_for_lines(std::size_t count, std::chrono::milliseconds timeout);
    std::string last_line() const;

private:
    void read_lines();

    testing::child_process program_;
    std::string port_;
    mutable std::mutex mutex_;
    std::condition_variable more_;
    std::size_t lines_ = 0;
    std::string last_line_;
    bool stopping_ = false;
    std::thread reader_;
};

}  // namespace vorlix::faults
