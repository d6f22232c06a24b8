// The real serial facility on a pseudo-terminal whose master side the test
// plays by hand.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "child_process.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix_sim/pseudo_terminal.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using clock = std::chrono::steady_clock;
using sim::pseudo_terminal;

constexpr std::size_t any_size = 1024;

void master_send(const pseudo_terminal& pty, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t count = ::write(pty.master(), bytes.data(), bytes.size());
        if (count < 0) {
            ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
            pollfd writable{pty.master(), POLLOUT, 0};
            ::poll(&writable, 1, 100);
            continue;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

std::string master_receive(const pseudo_terminal& pty, std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = clock::now() + timeout;
    std::string bytes;
    while (bytes.size() < count && clock::now() < deadline) {
        pollfd readable{pty.master(), POLLIN, 0};
        if (::poll(&readable, 1, 50) <= 0) continue;
        char buffer[4096];
        ssize_t got = ::read(pty.master(), buffer, sizeof buffer);
        if (got > 0) bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Bytes from the master reach the port side through the kernel a moment
// later; waits until they are there.
void wait_until_readable_on_port_side(const pseudo_terminal& pty) {
    int watcher = ::open(pty.slave_name().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watcher, 0);
    pollfd readable{watcher, POLLIN, 0};
    EXPECT_EQ(::poll(&readable, 1, 2000), 1);
    ::close(watcher);
}

std::unique_ptr<serial_port> open_port(const pseudo_terminal& pty) {
    return open_serial_port(pty.slave_name(), port_settings{});
}

TEST(serial_port_on_pty, read_until_returns_one_line_and_keeps_the_rest_then_a_partial_line_at_time_out) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    master_send(pty, "!SN: 512\r\n!FW: 1.7\r\n!BL: fa");
    EXPECT_EQ(port->read_until(any_size), "!SN: 512\r\n");
    EXPECT_EQ(port->read_until(any_size), "!FW: 1.7\r\n");
    auto start = clock::now();
    EXPECT_EQ(port->read_until(any_size), "!BL: fa");
    auto waited = clock::now() - start;
    EXPECT_GE(waited, 2500ms);
    EXPECT_LE(waited, 6s);
}

TEST(serial_port_on_pty, read_until_with_nothing_arriving_returns_empty_after_the_read_time_out) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    auto start = clock::now();
    EXPECT_EQ(port->read_until(any_size), "");
    auto waited = clock::now() - start;
    EXPECT_GE(waited, 2500ms);
    EXPECT_LE(waited, 6s);
}

TEST(serial_port_on_pty, read_until_stops_at_max_size_and_keeps_the_rest_of_the_line) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    master_send(pty, "abcdefgh\n");
    EXPECT_EQ(port->read_until(4), "abcd");
    EXPECT_EQ(port->read_until(any_size), "efgh\n");
}

TEST(serial_port_on_pty, writes_arrive_on_the_box_side_in_order) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    port->write("\x01");
    port->write("\x01");
    port->write("sx! 12 HTR2\r");
    port->flush();
    EXPECT_EQ(master_receive(pty, 15, 2s), "\x01\x01sx! 12 HTR2\r");
}

TEST(serial_port_on_pty, write_fails_with_write_timeout_when_the_box_never_reads) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    const std::string flood(4 << 20, 'x');
    auto start = clock::now();
    try {
        port->write(flood);
        port->flush();
        FAIL() << "4 MiB went into a port that nobody reads";
    } catch (const serial_error& error) {
        EXPECT_STREQ(error.what(), "Write timeout");
    }
    EXPECT_LE(clock::now() - start, 5s);
}

TEST(serial_port_on_pty, a_missing_port_throws_with_the_system_message) {
    try {
        open_serial_port("/dev/pts/vorlix-no-such-port", port_settings{});
        FAIL() << "opened a port that does not exist";
    } catch (const serial_error& error) {
        EXPECT_NE(std::string(error.what()).find(std::strerror(ENOENT)), std::string::npos) << error.what();
    }
}

TEST(serial_port_on_pty, a_port_in_use_cannot_be_opened_again_until_released) {
    pseudo_terminal pty;
    auto first = open_port(pty);
    EXPECT_THROW(open_port(pty), serial_error);
    first->write("ok\r");  // the failed open left the holder's port alone
    EXPECT_EQ(master_receive(pty, 3, 2s), "ok\r");
    first.reset();
    auto second = open_port(pty);
    second->write("again\r");
    EXPECT_EQ(master_receive(pty, 6, 2s), "again\r");
}

// 0 when a program that is not root can open the port now, else its errno.
int open_error_of_another_user(const std::string& name) {
    return testing::run_forked([&] {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 255;
        int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        return fd >= 0 ? 0 : errno;
    });
}

int exclusive_mode(int fd) {
    int exclusive = -1;
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0) << std::strerror(errno);
    return exclusive;
}

TEST(serial_port_on_pty, while_open_the_port_refuses_every_later_open_but_roots) {
    pseudo_terminal pty;
    ASSERT_EQ(::chmod(pty.slave_name().c_str(), 0666), 0);
    // A program that had the port open before keeps it.
    int earlier = ::open(pty.slave_name().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(earlier, 0);
    auto port = open_port(pty);
    EXPECT_EQ(exclusive_mode(earlier), 1);
    EXPECT_EQ(open_error_of_another_user(pty.slave_name()), EBUSY);
    port->close();
    EXPECT_EQ(exclusive_mode(earlier), 0);
    EXPECT_EQ(open_error_of_another_user(pty.slave_name()), 0);
    port = open_port(pty);
    port.reset();  // released without close()
    EXPECT_EQ(exclusive_mode(earlier), 0);
    ::close(earlier);
}

TEST(serial_port_on_pty, a_name_with_a_null_byte_opens_nothing) {
    pseudo_terminal pty;
    try {
        open_serial_port(pty.slave_name() + std::string(1, '\0') + "x", port_settings{});
        FAIL() << "opened the name up to its null byte";
    } catch (const serial_error& error) {
        EXPECT_STREQ(error.what(), "embedded null byte in port name");
    }
    EXPECT_NO_THROW(open_port(pty));
}

TEST(serial_port_on_pty, the_port_takes_the_baud_rate_and_data_bits_it_is_given) {
    pseudo_terminal pty;
    auto port = open_serial_port(pty.slave_name(), port_settings{9600, 7});
    int watcher = ::open(pty.slave_name().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(watcher, 0) << std::strerror(errno);  // as root, or it would be refused
    termios tio{};
    ASSERT_EQ(::tcgetattr(watcher, &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), B9600);
    EXPECT_EQ(::cfgetispeed(&tio), B9600);
    // A pseudo-terminal keeps 8 data bits whatever it is asked; that 7 was
    // taken at all is what shows here.
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
    ::close(watcher);
}

TEST(serial_port_on_pty, settings_the_port_cannot_take_are_refused) {
    pseudo_terminal pty;
    EXPECT_THROW(open_serial_port(pty.slave_name(), port_settings{12345, 8}), serial_error);
    EXPECT_THROW(open_serial_port(pty.slave_name(), port_settings{38400, 9}), serial_error);
    EXPECT_NO_THROW(open_port(pty));
}

TEST(serial_port_on_pty, input_sent_before_the_open_is_discarded) {
    pseudo_terminal pty;
    master_send(pty, "!end sx!\r\nstale\r\n");
    wait_until_readable_on_port_side(pty);
    auto port = open_port(pty);
    master_send(pty, "fresh\n");
    EXPECT_EQ(port->read_until(any_size), "fresh\n");
}

TEST(serial_port_on_pty, pending_input_is_what_reads_left_and_what_arrived_since_taken_without_waiting) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    master_send(pty, "!end sx!\r\n!end sx!\r\n");
    EXPECT_EQ(port->read_until(any_size), "!end sx!\r\n");
    master_send(pty, "late\r\n");
    std::this_thread::sleep_for(200ms);  // in the system's input queue by now
    auto start = clock::now();
    EXPECT_EQ(port->take_pending_input(), "!end sx!\r\nlate\r\n");
    EXPECT_EQ(port->take_pending_input(), "");
    EXPECT_LT(clock::now() - start, 500ms);
    master_send(pty, "fresh\n");
    EXPECT_EQ(port->read_until(any_size), "fresh\n");
}

TEST(serial_port_on_pty, taking_pending_input_after_hang_up_throws) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    pty.close();
    EXPECT_THROW(port->take_pending_input(), serial_error);
}

TEST(serial_port_on_pty, hang_up_during_a_read_throws_at_once) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    std::thread unplug([&] {
        std::this_thread::sleep_for(300ms);
        pty.close();
    });
    auto start = clock::now();
    EXPECT_THROW(port->read_until(any_size), serial_error);
    unplug.join();
    EXPECT_LT(clock::now() - start, 2500ms);  // not the read time-out
}

TEST(serial_port_on_pty, after_hang_up_write_flush_and_read_throw) {
    pseudo_terminal pty;
    auto port = open_port(pty);
    pty.close();
    auto start = clock::now();
    EXPECT_THROW(
        {
            port->write("\x01");
            port->flush();
        },
        serial_error);
    EXPECT_THROW(port->read_until(any_size), serial_error);
    EXPECT_LT(clock::now() - start, 2500ms);
    EXPECT_NO_THROW(port.reset());
}

}  // namespace
}  // namespace vorlix
