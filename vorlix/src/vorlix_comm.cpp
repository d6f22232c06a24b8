#include "vorlix/vorlix_comm.hpp"

#include <algorithm>
#include <thread>
#include <vector>

#include "vorlix/text.hpp"

namespace vorlix {

struct detail::command_kind {
    std::string_view prefix;
    std::string_view end_marker;
    std::string_view send_error_line;
    std::string_view echo_prefix;
};

namespace {

// The send-error lines and the "rx==> " echo are fixed by compatibility:
// logs and scripts of the box match them.
constexpr detail::command_kind setx_kind{"sx! ", "!end sx!", "setx write to serial port error", "rx==> "};
constexpr detail::command_kind setgs_kind{"sgs! ", "!end sgs!", "setgs write to serial port error", ""};

const port_settings link_settings{};

constexpr std::string_view identification_marker = "!end id!";

bool is_end_marker(const std::string& line) {
    return line == identification_marker || line == setx_kind.end_marker || line == setgs_kind.end_marker;
}

// The box's word for a command it refused, from its simulator: "ERR bad
// argument" before the end marker.
bool is_refusal(const std::string& line) { return line.rfind("ERR", 0) == 0; }

std::string decode_ascii(std::string raw) {
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto byte = static_cast<unsigned char>(raw[i]);
        if (byte > 0x7F)
            // Fixed by compatibility: the wording callers have always matched.
            throw decode_error("'ascii' codec can't decode byte 0x" + hex_byte(byte) + " in position " +
                               std::to_string(i) + ": ordinal not in range(128)");
    }
    return raw;
}

void require_ascii(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte > 0x7F)
            throw encode_error("'ascii' codec can't encode byte 0x" + hex_byte(byte) + " in position " +
                               std::to_string(i) + ": ordinal not in range(128)");
    }
}

// Every separator separates: two in a row give an empty field.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (auto at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

const std::string& field(const std::vector<std::string>& fields, std::size_t index) {
    if (index >= fields.size()) throw index_error();
    return fields[index];
}

}  // namespace

vorlix_comm::vorlix_comm(port_opener open, std::ostream& console, clock_source now)
    : open_(std::move(open)), console_(console), now_(std::move(now)) {}

vorlix_comm::~vorlix_comm() = default;

bool vorlix_comm::connect(const std::string& port) {
    try {
        // A replaced handle would keep the old port open and locked; with it
        // goes the old connection, so a failed handshake on the new port
        // cannot leave the link looking connected.
        if (ser) {
            try {
                ser->close();
            } catch (const std::exception&) {}
            ser.reset();
            if (connected.value_or(false)) connected = false;
        }
        inside_cut_line_ = false;
        ser = open_(port, link_settings);
        ser->flush();
        send_frame("id!");
    } catch (...) {
        // Fixed by compatibility, as the link's other console lines are.
        console_ << "Error connecting to " << port << '\n';
        connected = false;
        throw;
    }

    bootloader_state.reset();
    identification_sent = true;
    const auto timeout_time = now_() + identification_window;
    bool end_seen = false;
    while (now_() < timeout_time && !end_seen) {
        auto [rx, silent, continued, cut] = read_reply_line();
        console_ << rx << '\n';
        if (continued) continue;
        auto rx_list = split(rx, ' ');
        if (rx_list[0] == "!SN:") {
            sn = field(rx_list, 1);
        } else if (rx_list[0] == "!FW:") {
            auto version = split(field(rx_list, 1), '.');
            fw_major = version[0];
            fw_minor = field(version, 1);
        } else if (rx_list[0] == "!BL:") {
            bootloader_state = ascii_upper(field(rx_list, 1)) == "TRUE";
        }
        if (rx == identification_marker) end_seen = true;
    }

    if (end_seen) {
        connected = true;
        last_answered_ = "id!";
        last_echo_prefix_ = "";
        reply_times_.clear();
        return true;
    }
    try {
        ser->flush();
        ser->close();
    } catch (const std::exception&) {}
    connected = false;
    // Fixed by compatibility, misspelling and all: callers match this text.
    throw std::runtime_error("Errorneous vorlix response");
}

void vorlix_comm::disc() {
    if (connected.value_or(false)) {
        try {
            ser->close();
        } catch (const std::exception&) {
            // Fixed by compatibility, the old method name with it.
            console_ << "vorlix_comm.disconnect() failed closing serial port\n";
        }
    }
    connected = false;
    lock = false;
}

bool vorlix_comm::set_lock() {
    if (!connected.value_or(false)) {
        lock = false;
        return false;
    }
    if (lock.value_or(false)) return false;
    lock = true;
    return true;
}

void vorlix_comm::release_lock() { lock = false; }

bool vorlix_comm::setx(const std::string& arg_string) { return send_observed(setx_kind, arg_string); }

bool vorlix_comm::setgs(const std::string& arg_string) { return send_observed(setgs_kind, arg_string); }

bool vorlix_comm::send_observed(const detail::command_kind& kind, const std::string& arg_string) {
    if (!on_sent || !connected.value_or(false)) return send_command(kind, arg_string);
    const std::string command = std::string(kind.prefix) + arg_string;
    bool answered = false;
    try {
        const bool result = send_command(kind, arg_string);
        answered = true;
        on_sent(command, true);
        return result;
    } catch (...) {
        if (!answered) on_sent(command, false);
        throw;
    }
}

bool vorlix_comm::send_command(const detail::command_kind& kind, const std::string& arg_string) {
    if (!connected.value_or(false)) return false;
    const std::string command = std::string(kind.prefix) + arg_string;
    drop_leftover_input(kind.echo_prefix);
    const auto sent_at = now_();
    try {
        send_frame(command);
    } catch (...) {
        console_ << kind.send_error_line << '\n';
        throw;
    }
    // A box that keeps talking without ever ending its reply must not hold
    // the caller forever.
    const auto give_up_at = sent_at + reply_bound;
    bool after_overlong_line = false;
    std::optional<std::string> refusal;
    while (true) {
        if (now_() >= give_up_at)
            throw std::runtime_error("the reply to \"" + command + "\" did not end with \"" +
                                     std::string(kind.end_marker) + "\" within " + std::to_string(reply_bound.count()) +
                                     " s");
        auto [line, silent, continued, cut] = read_reply_line();
        if (debug) console_ << kind.echo_prefix << line << '\n';
        if (continued && !silent) continue;
        if (silent && after_overlong_line) throw overlong_line_error(max_line_length);
        // A word the box does not know is refused without an end marker.
        if (silent && refusal) throw refused_command_error(command, *refusal);
        // Blank up to the cut is an overlong line still, not an empty one.
        if (line.empty() && !cut) throw io_error();
        if (line == kind.end_marker) {
            reply_times_.push_back(now_() - sent_at);
            last_answered_ = command;
            last_echo_prefix_ = kind.echo_prefix;
            if (refusal) throw refused_command_error(command, *refusal);
            return true;
        }
        if (stray_markers_fail && is_end_marker(line)) throw stray_marker_error(last_answered_);
        if (!refusal && is_refusal(line)) refusal = line;
        after_overlong_line = cut;
    }
}

// A line that came after the last reply's end marker is echoed as a reply
// line is, and dropped. A marker among them answers no command to come:
// read as part of the next reply, it could end it before the box has
// answered, so it fails the command before it is sent.
void vorlix_comm::drop_leftover_input(std::string_view echo_prefix) {
    const std::string leftover = ser->take_pending_input();
    if (leftover.empty()) return;
    bool stray = false;
    // The rest of a line cut off earlier is no line of its own, so no marker.
    bool continues_cut_line = inside_cut_line_;
    std::size_t start = 0;
    while (start < leftover.size()) {
        const auto lf = leftover.find('\n', start);
        const std::size_t end = lf == std::string::npos ? leftover.size() : lf + 1;
        const std::string line = strip_trailing_space(decode_ascii(leftover.substr(start, end - start)));
        if (debug) console_ << echo_prefix << line << '\n';
        if (!continues_cut_line && is_end_marker(line)) stray = true;
        continues_cut_line = false;
        start = end;
    }
    inside_cut_line_ = leftover.back() != '\n';
    if (stray && stray_markers_fail) throw stray_marker_error(last_answered_);
}

std::chrono::steady_clock::duration vorlix_comm::quiet_wait() const {
    if (reply_times_.empty()) return {};
    auto times = reply_times_;
    const auto middle = times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2);
    std::nth_element(times.begin(), middle, times.end());
    return 2 * *middle;
}

// A sleep and a look at what came, rather than reads with a time-out: the
// wait is often shorter than the millisecond a read's time-out counts in.
void vorlix_comm::await_quiet() {
    if (!connected.value_or(false) || !ser) return;
    drop_leftover_input(last_echo_prefix_);
    std::this_thread::sleep_for(quiet_wait());
    drop_leftover_input(last_echo_prefix_);
}

// Lead-in (two separate writes of 0x01), the text with its carriage return
// in one write, then a flush.
void vorlix_comm::send_frame(std::string_view command_text) {
    ser->write("\x01");
    ser->write("\x01");
    std::string frame(command_text);
    frame += '\r';
    require_ascii(frame);
    ser->write(frame);
    ser->flush();
}

void vorlix_comm::set_reply_deadline(std::chrono::steady_clock::time_point deadline) { reply_deadline_ = deadline; }

vorlix_comm::reply_line vorlix_comm::read_reply_line() {
    std::string raw;
    const auto left = reply_deadline_ ? std::chrono::ceil<std::chrono::milliseconds>(*reply_deadline_ - now_())
                                      : std::chrono::milliseconds::max();
    if (reply_deadline_ && left.count() > 0) ser->set_read_timeout(left);
    if (left.count() > 0) raw = ser->read_until(max_line_length);
    const bool continued = inside_cut_line_;
    inside_cut_line_ = raw.size() >= max_line_length && raw.back() != '\n';
    const bool silent = raw.empty();
    return {strip_trailing_space(decode_ascii(std::move(raw))), silent, continued, inside_cut_line_};
}

}  // namespace vorlix
