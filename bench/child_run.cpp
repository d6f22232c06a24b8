#include "child_run.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace vorlix::bench {

child_run::child_run(const std::string& path, const std::vector<std::string>& arguments, peak_memory peak) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words;
    std::array<int, 2> report{-1, -1};
    if (peak == peak_memory::measured) {
        if (::pipe2(report.data(), O_CLOEXEC) < 0) throw std::runtime_error(std::strerror(errno));
        posix_spawn_file_actions_adddup2(&actions, report[1], 3);
        words.push_back(VORLIX_BENCH_PEAK_PATH);
    }
    words.push_back(path);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    start_ = std::chrono::steady_clock::now();
    int spawned = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (report[1] >= 0) ::close(report[1]);
    peak_report_ = report[0];
    if (spawned != 0) {
        if (peak_report_ >= 0) ::close(peak_report_);
        throw std::runtime_error("cannot start " + path + ": " + std::strerror(spawned));
    }
}

child_run::~child_run() {
    if (peak_report_ >= 0) ::close(peak_report_);
}

child_end child_run::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    child_end end;
    end.elapsed = std::chrono::steady_clock::now() - start_;
    end.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
