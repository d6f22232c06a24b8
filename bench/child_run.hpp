#pragma once

// A program started with its standard streams on /dev/null and waited for;
// measuring its peak memory starts it through the small starter
// vorlix_bench_peak, which reports what wait4 gave it.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace vorlix::bench {

struct child_end {
    int exit_status = -1;  // -1: ended by a signal
    std::chrono::nanoseconds elapsed{0};
    long max_rss_kib = 0;  // 0 unless measured
};

enum class peak_memory { not_measured, measured };

class child_run {
public:
    // Measured peak memory costs time. Throws std::runtime_error when the
    // program cannot be started.
    child_run(const std::string& path, const std::vector<std::string>& arguments,
              peak_memory peak = peak_memory::not_measured);
    ~child_run();

    child_run(const child_run&) = delete;
    child_run& operator=(const child_run&) = delete;

    pid_t pid() const { return program_->pid(); }
    std::chrono::steady_clock::time_point started() const { return program_->started(); }
    child_end wait();

private:
    int peak_report_ = -1;  // read end of the starter's descriptor 3
    std::optional<testing::child_process> program_;
};

child_end run_to_end(const std::string& path, const std::vector<std::string>& arguments,
                     peak_memory peak = peak_memory::not_measured);

}  // namespace vorlix::bench
