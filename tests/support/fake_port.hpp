#pragma once

// A scripted stand-in for the serial port: it records every write (with its
// boundaries), every flush and close, and plays reply bytes. A read that
// finds no line feed returns what is buffered, as a real read does when its
// time-out passes.
//
// Bytes a test puts into the input are the box's answer to what the link
// sends next. What a read leaves unread has arrived: taking the pending
// input takes it, as long as it still heads the input.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "vorlix/serial_port.hpp"

namespace vorlix::testing {

struct fake_box {
    // Everything the link did to the port, in order: "w:<bytes>", "flush",
    // "close", and "took:<bytes>" for pending input taken.
    std::vector<std::string> events;
    std::vector<std::string> writes;
    std::vector<std::string> opened_names;
    std::optional<port_settings> settings;
    std::string input;  // bytes the box has sent and the link has not read
    // How long a read that finds nothing buffered waits before it returns
    // empty, as a real read waits for its time-out.
    // A read time-out the link sets is the longest such wait.
    std::chrono::milliseconds silence{0};
    int flushes = 0;
    int closes = 0;
    int open_ports = 0;  // ports opened and not yet released

    // Answers a complete command text (without lead-in and carriage
    // return); its result is appended to the input.
    std::function<std::string(std::string_view command)> responder;

    std::optional<std::string> fail_open;  // open throws serial_error with this text
    std::error_code fail_open_code;        // ... and this error code
    int fail_write_at = -1;                // 0-based write call that throws
    bool fail_flush = false;
    bool fail_close = false;

    // Commands received (text between the lead-in and the carriage return).
    std::vector<std::string> commands() const;
};

// Answers each command with its end marker, like a healthy box.
std::string healthy_reply(std::string_view command);

class fake_port : public serial_port {
public:
    explicit fake_port(std::shared_ptr<fake_box> box);
    ~fake_port() override;

    void write(std::string_view bytes) override;
    void flush() override;
    std::string read_until(std::size_t max_size) override;
    void set_read_timeout(std::chrono::milliseconds timeout) override;
    std::string take_pending_input() override;
    void close() override;

private:
    std::shared_ptr<fake_box> box_;
    std::string pending_command_;
    std::string left_by_last_read_;
};

// A port opener that opens fake ports on the given box.
port_opener fake_opener(std::shared_ptr<fake_box> box);

}  // namespace vorlix::testing
