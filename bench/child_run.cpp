#include "child_run.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vorlix::bench {

child_run::child_run(const std::string& path, const std::vector<std::string>& arguments, peak_memory peak) {
    if (peak == peak_memory::not_measured) {
        program_.emplace(path, arguments, testing::child_options{testing::child_streams::discarded});
        return;
    }
    std::array<int, 2> report{-1, -1};
    if (::pipe2(report.data(), O_CLOEXEC) < 0) throw std::runtime_error(std::strerror(errno));
    peak_report_ = report[0];
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    try {
        program_.emplace(VORLIX_BENCH_PEAK_PATH, words,
                         testing::child_options{testing::child_streams::discarded, report[1]});
    } catch (...) {
        ::close(report[1]);
        ::close(peak_report_);
        throw;
    }
    ::close(report[1]);
}

child_run::~child_run() {
    if (peak_report_ >= 0) ::close(peak_report_);
}

child_end child_run::wait() {
    child_end end;
    end.exit_status = program_->wait();
    end.elapsed = std::chrono::steady_clock::now() - program_->started();
    if (peak_report_ >= 0) {
        char text[64] = {};
        ssize_t count = ::read(peak_report_, text, sizeof text - 1);
        if (count <= 0 || std::sscanf(text, "%ld %d", &end.max_rss_kib, &end.exit_status) != 2)
            throw std::runtime_error("the peak memory starter reported nothing");
    }
    return end;
}

child_end run_to_end(const std::string& path, const std::vector<std::string>& arguments, peak_memory peak) {
    return child_run(path, arguments, peak).wait();
}

}  // namespace vorlix::bench
