#include "vorlix_sim/box_simulator.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace vorlix::sim {

box_simulator::box_simulator(box_options options, box_events events)
    : options_(std::move(options)),
      events_(std::move(events)),
      port_name_(pty_.slave_name()),
      link_(options_.link_path, port_name_),
      core_(options_) {
    std::array<int, 2> wake{};
    if (::pipe2(wake.data(), O_CLOEXEC | O_NONBLOCK) < 0)
        throw sim_error(std::string("Cannot make the simulator's wake-up pipe: ") + std::strerror(errno));
    wake_read_ = wake[0];
    wake_write_ = wake[1];
    thread_ = std::thread([this] { run(); });
}

box_simulator::~box_simulator() { stop(); }

void box_simulator::stop() {
    if (thread_.joinable()) {
        char wake = 1;
        while (::write(wake_write_, &wake, 1) < 0 && errno == EINTR) {}
        thread_.join();
    }
    pty_.close();
    link_.remove();
    for (int* fd : {&wake_read_, &wake_write_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

relay_state box_simulator::state() const {
    std::lock_guard lock(mutex_);
    return core_.state();
}

std::string box_simulator::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> box_simulator::commands() const {
    std::lock_guard lock(mutex_);
    return core_.commands();
}

bool box_simulator::hung_up() const {
    std::lock_guard lock(mutex_);
    return hung_up_;
}

bool box_simulator::wait_for_commands(std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return core_.commands().size() >= count; });
}

void box_simulator::run() {
    while (true) {
        auto now = clock::now();
        if (next_endless_ && queue_.empty() && *next_endless_ <= now) {
            queue_.push_back({now, protocol_core::endless_line()});
            next_endless_ = now + options_.endless_interval;
        }
        bool blocked = send_due(now);
        if (!pty_.is_open()) return;

        std::array<pollfd, 2> fds{
            {{pty_.master(), static_cast<short>(POLLIN | (blocked ? POLLOUT : 0)), 0}, {wake_read_, POLLIN, 0}}};
        int ready = ::poll(fds.data(), fds.size(), poll_timeout(now, blocked));
        if (ready < 0 && errno != EINTR) return;
        if (fds[1].revents != 0) return;
        if (fds[0].revents & POLLIN) {
            receive();
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // No port side open (cannot last while we hold one); avoid spinning.
            ::poll(&fds[1], 1, 50);
            if (fds[1].revents != 0) return;
        }
    }
}

void box_simulator::receive() {
    std::array<char, 4096> buffer{};
    ssize_t count = ::read(pty_.master(), buffer.data(), buffer.size());
    if (count <= 0) return;
    std::vector<response> responses;
    {
        std::lock_guard lock(mutex_);
        received_.append(buffer.data(), static_cast<std::size_t>(count));
        responses = core_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    changed_.notify_all();
    for (auto& reply : responses) {
        schedule(reply);
        if (events_.command_handled) events_.command_handled(reply);
    }
}

void box_simulator::schedule(response& reply) {
    const std::size_t index = replies_++;
    auto now = clock::now();
    tail_due_ = queue_.empty() ? now : std::max(now, tail_due_);
    if (reply.hang_up) {
        queue_.push_back({tail_due_, {}, true});
        return;
    }
    if (options_.random_faults && !reply.endless && !reply.lines.empty()) {
        auto fault = draw_fault(*options_.random_faults, index);
        if (fault.kind) {
            auto damaged = damage(fault, reply.lines);
            reply.fault = damaged.note;
            schedule_damaged(damaged);
            return;
        }
    }
    if (options_.delay_each_line) {
        for (const auto& line : reply.lines) {
            tail_due_ += options_.reply_delay;
            queue_.push_back({tail_due_, line});
        }
    } else if (!reply.lines.empty()) {
        std::string bytes;
        for (const auto& line : reply.lines) bytes += line;
        tail_due_ += options_.reply_delay;
        queue_.push_back({tail_due_, std::move(bytes)});
    }
    if (reply.endless) next_endless_ = tail_due_ + options_.endless_interval;
}

void box_simulator::schedule_damaged(const damaged_reply& reply) {
    tail_due_ += options_.reply_delay;
    for (const auto& piece : reply.pieces) {
        tail_due_ += piece.after;
        queue_.push_back({tail_due_, piece.bytes});
    }
    if (reply.hang_up) queue_.push_back({tail_due_, {}, true});
}

// True when the port takes no more bytes for now.
bool box_simulator::send_due(clock::time_point now) {
    while (!queue_.empty() && queue_.front().due <= now) {
        auto& item = queue_.front();
        if (item.hang_up) {
            hang_up();
            return false;
        }
        ssize_t count = ::write(pty_.master(), item.bytes.data(), item.bytes.size());
        if (count < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) return true;
            queue_.pop_front();  // nobody to hear it
            continue;
        }
        item.bytes.erase(0, static_cast<std::size_t>(count));
        if (item.bytes.empty()) queue_.pop_front();
    }
    return false;
}

int box_simulator::poll_timeout(clock::time_point now, bool blocked) const {
    if (blocked) return -1;
    std::optional<clock::time_point> next;
    if (!queue_.empty())
        next = queue_.front().due;
    else if (next_endless_)
        next = next_endless_;
    if (!next) return -1;
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
    return static_cast<int>(std::clamp<decltype(wait)>(wait, 0, 60'000));
}

// Observers learn of the hang-up before the client does.
void box_simulator::hang_up() {
    queue_.clear();
    next_endless_.reset();
    {
        std::lock_guard lock(mutex_);
        hung_up_ = true;
    }
    changed_.notify_all();
    if (events_.hung_up) events_.hung_up();
    pty_.close();
}

}  // namespace vorlix::sim
