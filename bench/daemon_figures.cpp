#include "daemon_figures.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "child_process.hpp"
#include "plain_port.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix::bench {
namespace {

constexpr std::size_t connections = 64;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A connected TCP socket, one line at a time, blocking, without Nagle's delay.
class line_socket {
public:
    explicit line_socket(int fd) : fd_(fd) {
        const int on = 1;
        if (::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) fail("TCP_NODELAY");
    }
    ~line_socket() { ::close(fd_); }
    line_socket(const line_socket&) = delete;
    line_socket& operator=(const line_socket&) = delete;

    // Nothing when the port takes no connection.
    static std::unique_ptr<line_socket> connect_to(std::uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) fail("socket");
        const auto address = loopback(port);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<line_socket>(fd);
    }

    void send(std::string_view line) {
        while (!line.empty()) {
            const auto written = ::write(fd_, line.data(), line.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) fail("write to the daemon");
            line.remove_prefix(static_cast<std::size_t>(written));
        }
    }

    // The next line without its line feed; empty once the peer has closed.
    std::string read_line() {
        for (;;) {
            const auto end = pending_.find('\n');
            if (end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            char chunk[512];
            const auto got = ::read(fd_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail("read from the daemon");
            if (got == 0) return {};
            pending_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    std::string ask(std::string_view line) {
        send(line);
        return read_line();
    }

    int fd() const { return fd_; }

private:
    int fd_;
    std::string pending_;
};

// A port free on loopback at the moment of asking.
std::uint16_t free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) fail("socket");
    auto address = loopback(0);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(fd);
        fail("a free loopback port");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// The plain TCP round trip: a thread that sends every line straight back.
class echo_peer {
public:
    echo_peer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) fail("socket");
        auto address = loopback(0);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 1) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            fail("the echo listener");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) return;
            line_socket peer(fd);
            for (auto line = peer.read_line(); !line.empty(); line = peer.read_line()) peer.send(line + "\n");
        });
    }
    ~echo_peer() {
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    echo_peer(const echo_peer&) = delete;
    echo_peer& operator=(const echo_peer&) = delete;
    std::uint16_t port() const { return port_; }

private:
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
};

std::unique_ptr<line_socket> connect_when_listening(std::uint16_t port, testing::child_process& daemon) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto socket = line_socket::connect_to(port)) return socket;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    daemon.send_signal(SIGKILL);
    throw std::runtime_error("vorlixd does not listen on 127.0.0.1:" + std::to_string(port));
}

void expect(const std::string& reply, const std::string& wanted, const std::string& asked) {
    if (reply != wanted) throw std::runtime_error("vorlixd answered \"" + reply + "\" to \"" + asked + "\"");
}

long peak_resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    throw std::runtime_error("no VmHWM for vorlixd");
}

// Connections that ask the relay's state as fast as the daemon answers,
// while polling is set; they wait, connected, while it is not.
class pollers {
public:
    pollers(std::uint16_t port, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            auto socket = line_socket::connect_to(port);
            if (!socket) fail("a polling connection");
            threads_.emplace_back([this, socket = std::shared_ptr<line_socket>(std::move(socket))] { poll(*socket); });
        }
    }
    ~pollers() {
        {
            std::lock_guard guard(mutex_);
            ending_ = true;
        }
        changed_.notify_all();
        for (auto& thread : threads_) thread.join();
    }
    pollers(const pollers&) = delete;
    pollers& operator=(const pollers&) = delete;

    void set_polling(bool on) {
        const auto before = polls_.load();
        {
            std::lock_guard guard(mutex_);
            polling_ = on;
        }
        changed_.notify_all();
        // Every one of them asking before the change is timed.
        if (on)
            while (polls_.load() < before + threads_.size() && !failed_) std::this_thread::yield();
    }
    std::size_t polls() const { return polls_.load(); }
    bool failed() const { return failed_.load(); }

private:
    void poll(line_socket& socket) {
        try {
            if (socket.ask("*OPC?\n") != "1") failed_ = true;
            for (;;) {
                {
                    std::unique_lock guard(mutex_);
                    changed_.wait(guard, [this] { return polling_ || ending_; });
                    if (ending_) return;
                }
                if (socket.ask("ROUT:CLOS:STAT?\n").rfind("(@", 0) != 0) failed_ = true;
                ++polls_;
            }
        } catch (const std::exception&) {
            failed_ = true;
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool polling_ = false;
    bool ending_ = false;
    std::atomic<std::size_t> polls_{0};
    std::atomic<bool> failed_{false};
};

}  // namespace

daemon_figures measure_daemon(const std::string& daemon_path, std::size_t changes) {
    sim::box_simulator daemon_box;
    sim::box_simulator floor_box;
    const auto port = free_port();
    testing::child_process daemon(daemon_path,
                                  {"-p", daemon_box.port_name(), "--listen", "127.0.0.1:" + std::to_string(port),
                                   "--insecure-no-token", "--max-connections", std::to_string(connections)},
                                  {testing::child_streams::discarded});
    auto client = connect_when_listening(port, daemon);
    expect(client->ask("*OPC?\n"), "1", "*OPC?");

    // Each timed close follows an untimed open, so that every one moves a relay.
    const std::string close = "ROUT:CLOS (@1103);*OPC?\n";
    const std::string open = "ROUT:OPEN (@1103);*OPC?\n";
    auto change = [&] {
        expect(client->ask(open), "1", open);
        return time_one([&] { expect(client->ask(close), "1", close); });
    };

    plain_port plain(floor_box.port_name());
    echo_peer echo;
    auto echo_client = line_socket::connect_to(echo.port());
    if (!echo_client) fail("the echo peer");
    pollers others(port, connections - 1);

    for (int i = 0; i < 100; ++i) {
        change();
        plain.exchange("sx! 1 HV1", "!end sx!");
        echo_client->ask(close);
    }

    daemon_figures figures;
    std::vector<duration> box_trips;
    std::vector<duration> tcp_trips;
    std::vector<duration> alone;
    std::vector<duration> beside;
    constexpr std::size_t block = 20;
    for (std::size_t done = 0; done < changes; done += block) {
        const auto count = std::min(block, changes - done);
        for (std::size_t i = 0; i < count; ++i)
            box_trips.push_back(time_one([&] { plain.exchange("sx! 1 HV1", "!end sx!"); }));
        for (std::size_t i = 0; i < count; ++i) tcp_trips.push_back(time_one([&] { echo_client->ask(close); }));
        for (std::size_t i = 0; i < count; ++i) alone.push_back(change());
        const auto polls_before = others.polls();
        others.set_polling(true);
        for (std::size_t i = 0; i < count; ++i) beside.push_back(change());
        others.set_polling(false);
        figures.polls += others.polls() - polls_before;
    }
    if (others.failed()) throw std::runtime_error("a polling connection got a wrong reply");
    figures.resident_kib = peak_resident_kib(daemon.pid());
    daemon.send_signal(SIGTERM);
    if (daemon.wait(std::chrono::seconds(10)) != 0) throw std::runtime_error("vorlixd did not end cleanly");

    figures.floor_box_trip = summarize(box_trips);
    figures.floor_tcp_trip = summarize(tcp_trips);
    figures.change_alone = summarize(alone);
    figures.change_beside_pollers = summarize(beside);
    return figures;
}

}  // namespace vorlix::bench
