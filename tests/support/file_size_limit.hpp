#pragma once

// A disk that fills up while a file is written, as far as a writer can
// tell: while it lives, the process writes no regular file beyond a few
// bytes (the write fails with EFBIG). POSIX only.

#include <sys/resource.h>

#include <csignal>

namespace vorlix::testing {

class file_size_limit {
public:
    explicit file_size_limit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        earlier_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, earlier_);
    }

    file_size_limit(const file_size_limit&) = delete;
    file_size_limit& operator=(const file_size_limit&) = delete;

private:
    rlimit saved_{};
    void (*earlier_)(int) = nullptr;
};

}  // namespace vorlix::testing
