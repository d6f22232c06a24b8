#pragma once

// What IEEE 488.2 gives each connection: the error queue, the event status
// register with its enable mask, and the service request enable.

#include <cstdint>
#include <deque>
#include <string>

namespace vorlixd {

class status_registers {
public:
    static constexpr std::size_t queue_length = 16;

    // Bits of the event status register.
    static constexpr std::uint8_t operation_complete = 1 << 0;
    static constexpr std::uint8_t query_error = 1 << 2;
    static constexpr std::uint8_t device_error = 1 << 3;
    static constexpr std::uint8_t execution_error = 1 << 4;
    static constexpr std::uint8_t command_error = 1 << 5;

    // text is the whole description, "Settings conflict;pin 3 is on GND: ...".
    // A full queue keeps its first entries and makes its last -350.
    void push_error(int code, const std::string& text);
    // "-221,"Settings conflict;..."", oldest first; "0,"No error"" when none.
    std::string next_error();
    bool has_errors() const { return !queue_.empty(); }

    void set_event(std::uint8_t bits) { events_ |= bits; }
    // *ESR?: the register, cleared by reading it.
    std::uint8_t take_events();
    // *STB?: error queue (2), event summary (5), master summary (6),
    // operation summary (7).
    std::uint8_t status_byte(bool operation_summary) const;
    // *CLS.
    void clear();

    std::uint8_t event_enable = 0;
    std::uint8_t service_request_enable = 0;

private:
    struct queued_error {
        int code;
        std::string text;
    };
    std::deque<queued_error> queue_;
    std::uint8_t events_ = 0;
};

}  // namespace vorlixd
