#include "child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace vorlix::testing {

namespace {

using clock = std::chrono::steady_clock;

std::runtime_error system_error(const std::string& what, int error) {
    return std::runtime_error(what + ": " + std::strerror(error));
}

struct pipe_pair {
    int read = -1;
    int write = -1;
    pipe_pair() {
        std::array<int, 2> fds{};
        if (::pipe2(fds.data(), O_CLOEXEC) < 0) throw system_error("pipe", errno);
        read = fds[0];
        write = fds[1];
    }
    ~pipe_pair() {
        if (read >= 0) ::close(read);
        if (write >= 0) ::close(write);
    }
    int take_read() { return std::exchange(read, -1); }
};

std::vector<char*> argument_vector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

int milliseconds_until(clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

child_process::child_process(const std::string& path, const std::vector<std::string>& arguments,
                             child_options options) {
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    auto argv = argument_vector(words);

    if (options.streams == child_streams::terminal) {
        int terminal = -1;
        started_ = clock::now();
        pid_ = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        if (pid_ < 0) throw system_error("cannot start " + path, errno);
        if (pid_ == 0) {
            if (options.descriptor_3 >= 0) ::dup2(options.descriptor_3, 3);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::fcntl(terminal, F_SETFD, FD_CLOEXEC);
        out_ = terminal;
        return;
    }

    std::optional<pipe_pair> out;
    std::optional<pipe_pair> err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.streams == child_streams::captured) {
        try {
            out.emplace();
            err.emplace();
        } catch (...) {
            posix_spawn_file_actions_destroy(&actions);
            throw;
        }
        posix_spawn_file_actions_adddup2(&actions, out->write, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err->write, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (options.descriptor_3 >= 0) posix_spawn_file_actions_adddup2(&actions, options.descriptor_3, 3);

    started_ = clock::now();
    const int spawned = ::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw system_error("cannot start " + path, spawned);
    if (out) out_ = out->take_read();
    if (err) err_ = err->take_read();
}

child_process::~child_process() {
    if (!status_) {
        ::kill(pid_, SIGKILL);
        wait(std::chrono::seconds(5));
    }
    if (out_ >= 0) ::close(out_);
    if (err_ >= 0) ::close(err_);
}

std::optional<std::string> child_process::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = clock::now() + timeout;
    while (true) {
        if (auto lf = pending_.find('\n'); lf != std::string::npos) {
            std::string line = pending_.substr(0, lf);
            pending_.erase(0, lf + 1);
            return line;
        }
        const int left = milliseconds_until(deadline);
        if (left <= 0) return std::nullopt;
        pollfd readable{out_, POLLIN, 0};
        if (::poll(&readable, 1, left) <= 0) continue;
        char buffer[4096];
        ssize_t count = ::read(out_, buffer, sizeof buffer);
        if (count <= 0) return std::nullopt;
        pending_.append(buffer, static_cast<std::size_t>(count));
    }
}

bool child_process::read_some(std::string& into, std::chrono::milliseconds timeout) {
    pollfd readable{out_, POLLIN, 0};
    if (::poll(&readable, 1, static_cast<int>(timeout.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t count = ::read(out_, buffer, sizeof buffer);
    if (count <= 0) return false;  // a terminal the program has closed reads as an error
    into.append(buffer, static_cast<std::size_t>(count));
    return true;
}

bool child_process::read_to_end(std::string& out, std::string& err, clock::time_point deadline) {
    std::array<pollfd, 2> fds{{{out_, POLLIN, 0}, {err_, POLLIN, 0}}};
    std::array<std::string*, 2> sinks{&out, &err};
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const int left = milliseconds_until(deadline);
        if (left <= 0) return false;
        if (::poll(fds.data(), fds.size(), left) < 0 && errno != EINTR) break;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0)
                sinks[i]->append(buffer, static_cast<std::size_t>(count));
            else if (count == 0 || errno != EINTR)
                fds[i].fd = -1;  // end of output
        }
    }
    return true;
}

void child_process::type(std::string_view keys) {
    while (!keys.empty()) {
        const ssize_t count = ::write(out_, keys.data(), keys.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) throw system_error("cannot type on the terminal", errno);
        keys.remove_prefix(static_cast<std::size_t>(count));
    }
}

void child_process::send_signal(int signal_number) { ::kill(pid_, signal_number); }

void child_process::close_output() {
    ::close(out_);
    out_ = -1;
}

std::string child_process::error_output() {
    std::string text;
    if (err_ < 0) return text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(err_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

int child_process::wait(std::chrono::milliseconds timeout) {
    if (status_) return *status_;
    const auto deadline = clock::now() + timeout;
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0) {
        if (clock::now() >= deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return finish(status);
}

int child_process::wait() {
    if (status_) return *status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    return finish(status);
}

int child_process::finish(int status) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return *status_;
}

run_result run_program(const std::string& path, const std::vector<std::string>& arguments, std::chrono::seconds limit) {
    child_process program(path, arguments);
    run_result result;
    if (!program.read_to_end(result.out, result.err, program.started() + limit)) {
        result.timed_out = true;
        program.send_signal(SIGKILL);
    }
    result.exit_status = program.wait();
    result.elapsed = clock::now() - program.started();
    return result;
}

int run_forked(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) throw system_error("fork", errno);
    if (pid == 0) ::_exit(body());
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace vorlix::testing
