#include "vorlix/audit/audit_recorder.hpp"

#include <atomic>
#include <chrono>
#include <string_view>

#include "vorlix/audit/log_line.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix::audit {

namespace {

constexpr std::string_view pin_command = "sx! ";
constexpr std::string_view grid_short_command = "sgs! ";

std::string now_stamp() { return utc_timestamp(std::chrono::system_clock::now()); }

void apply_pin(box_state& state, std::string_view assignment, bool answered) {
    const auto blank = assignment.find(' ');
    if (blank == std::string_view::npos) return;
    int pin = 0;
    for (char digit : assignment.substr(0, blank)) {
        if (digit < '0' || digit > '9') return;
        pin = pin * 10 + (digit - '0');
    }
    if (pin < 1 || pin > socket_pins) return;
    const auto source = parse_box_name(assignment.substr(blank + 1));
    state.pins[pin - 1] = answered && source ? std::string(command_line_name(*source)) : "unknown";
}

}  // namespace

void apply_command(box_state& state, const std::string& command, bool answered) {
    const std::string_view text = command;
    if (text.starts_with(grid_short_command)) {
        const auto argument = text.substr(grid_short_command.size());
        state.grid_short = answered && (argument == "on" || argument == "off") ? std::string(argument) : "unknown";
        return;
    }
    if (!text.starts_with(pin_command)) return;
    const auto argument = text.substr(pin_command.size());
    if (argument == "reset") {
        state.pins.fill(answered ? std::string(command_line_name(source::null)) : "unknown");
    } else if (argument == "oe" || argument == "od") {
        state.outputs = answered ? (argument == "oe" ? "on" : "off") : "unknown";
    } else {
        apply_pin(state, argument, answered);
    }
}

std::string next_change_id(const std::string& host, long long pid) {
    static std::atomic<long long> changes{0};
    return host + "-" + std::to_string(pid) + "-" + std::to_string(++changes);
}

void audit_recorder::intent(const change_info& change) {
    // What this process saw the same box acknowledge still holds; of another
    // box it knows nothing yet.
    if (!started_ || change.box != change_.box) state_ = box_state{};
    started_ = true;
    open_ = true;
    change_ = change;
    id_ = next_change_id(change.host, change.pid);
    sent_.clear();
    log_.append(intent_line(id_, now_stamp(), change_));
}

void audit_recorder::carry_over(const std::string& box, const box_state& state) {
    started_ = true;
    change_.box = box;
    state_ = state;
}

void audit_recorder::sent(const std::string& command, bool answered) {
    if (!open_) return;
    sent_.push_back(command);
    apply_command(state_, command, answered);
}

void audit_recorder::outcome(const std::string& result) {
    if (!open_) return;
    open_ = false;
    log_.append(outcome_line(id_, now_stamp(), change_, sent_, result, state_));
}

}  // namespace vorlix::audit
