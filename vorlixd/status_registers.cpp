#include "status_registers.hpp"

#include "scpi_error.hpp"

namespace vorlixd {

namespace {

std::uint8_t event_of(int code) {
    if (code <= -100 && code > -200) return status_registers::command_error;
    if (code <= -200 && code > -300) return status_registers::execution_error;
    if (code <= -400 && code > -500) return status_registers::query_error;
    return status_registers::device_error;
}

}  // namespace

void status_registers::push_error(int code, const std::string& text) {
    set_event(event_of(code));
    if (queue_.size() >= queue_length) {
        queue_.back() = {code::queue_overflow, std::string(standard_text(code::queue_overflow))};
        return;
    }
    queue_.push_back({code, text});
}

std::string status_registers::next_error() {
    if (queue_.empty()) return "0," + scpi_quoted(standard_text(0));
    const auto oldest = queue_.front();
    queue_.pop_front();
    return std::to_string(oldest.code) + "," + scpi_quoted(oldest.text);
}

std::uint8_t status_registers::take_events() {
    const auto value = events_;
    events_ = 0;
    return value;
}

std::uint8_t status_registers::status_byte(bool operation_summary) const {
    std::uint8_t byte = 0;
    if (!queue_.empty()) byte |= 1 << 2;
    if ((events_ & event_enable) != 0) byte |= 1 << 5;
    if (operation_summary) byte |= 1 << 7;
    if ((byte & service_request_enable & ~(1 << 6)) != 0) byte |= 1 << 6;
    return byte;
}

void status_registers::clear() {
    queue_.clear();
    events_ = 0;
}

}  // namespace vorlixd
