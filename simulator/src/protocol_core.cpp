#include "vorlix_sim/protocol_core.hpp"

#include <algorithm>
#include <charconv>
#include <utility>

namespace vorlix::sim {

namespace {

constexpr std::string_view blanks = " \t";

std::string line(std::string_view text) { return std::string(text) + "\r\n"; }

std::vector<std::string_view> split_words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = text.find_first_not_of(blanks);
    while (start != std::string_view::npos) {
        std::size_t end = text.find_first_of(blanks, start);
        words.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : text.find_first_not_of(blanks, end);
    }
    return words;
}

std::optional<std::size_t> parse_pin(std::string_view text) {
    if (text.empty() || text.front() == '0') return std::nullopt;
    std::size_t pin = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pin);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (pin < 1 || pin > pin_count) return std::nullopt;
    return pin;
}

}  // namespace

protocol_core::protocol_core(box_options options) : options_(std::move(options)) {}

std::string protocol_core::endless_line() { return "!busy\r\n"; }

bool protocol_core::from(const std::optional<unsigned>& after, std::size_t index) { return after && index >= *after; }

std::vector<response> protocol_core::feed(std::string_view bytes) {
    std::vector<response> responses;
    for (char c : bytes) {
        if (c == '\x01') {
            frame_.clear();  // a lead-in starts a new frame; what came before is noise
            continue;
        }
        if (c != '\r') {
            if (frame_.size() < max_frame_length) frame_ += c;
            continue;
        }
        std::string frame = std::exchange(frame_, {});
        std::size_t start = frame.find_first_not_of(" \t\n");
        if (start == std::string::npos) continue;
        std::size_t end = frame.find_last_not_of(" \t\n");
        responses.push_back(handle(frame.substr(start, end - start + 1)));
        responses.back().state = state_;
    }
    return responses;
}

response protocol_core::handle(std::string command) {
    std::size_t index = commands_.size();
    commands_.push_back(command);
    response result{std::move(command), {}, false, false, {}, {}};

    if (stuck_) return result;
    if (from(options_.hang_up_after, index)) {
        stuck_ = true;
        result.hang_up = true;
        return result;
    }
    if (from(options_.silent_after, index)) return result;
    if (std::find(options_.lost_commands.begin(), options_.lost_commands.end(), index) !=
        options_.lost_commands.end()) {
        result.fault = "command lost on its way to the box";
        return result;
    }
    if (options_.random_faults && draw_fault(*options_.random_faults, index).kind == fault_kind::lost_command) {
        result.fault = "command lost on its way to the box";
        return result;
    }

    if (from(options_.non_ascii_after, index)) result.lines.push_back(line("!note: caf\xE9"));
    std::string_view text = result.command;
    std::size_t bang = text.find('!');
    std::string_view word = text.substr(0, bang);
    auto body = bang == std::string_view::npos ? std::nullopt : execute(word, text.substr(bang + 1));
    if (!body) {
        result.lines.push_back(line("ERR unknown command"));
        return result;
    }
    result.lines.insert(result.lines.end(), body->begin(), body->end());
    if (from(options_.endless_after, index)) {
        stuck_ = true;
        result.endless = true;
        return result;
    }
    for (const auto& extra : options_.lines_before_end) result.lines.push_back(line(extra));
    result.lines.push_back(line("!end " + std::string(word) + "!"));
    for (const auto& extra : options_.lines_after_end) result.lines.push_back(line(extra));
    return result;
}

std::optional<std::vector<std::string>> protocol_core::execute(std::string_view word, std::string_view arguments) {
    if (word == "id") return identification();
    bool accepted = false;
    if (word == "sx")
        accepted = apply_switch(arguments);
    else if (word == "sgs")
        accepted = apply_grid_short(arguments);
    else
        return std::nullopt;
    if (accepted) return std::vector<std::string>{};
    return std::vector<std::string>{line("ERR bad argument")};
}

std::vector<std::string> protocol_core::identification() const {
    std::vector<std::string> lines{line("!SN: " + options_.serial_number), line("!FW: " + options_.firmware)};
    if (options_.bootloader) lines.push_back(line(*options_.bootloader ? "!BL: true" : "!BL: false"));
    return lines;
}

bool protocol_core::apply_switch(std::string_view arguments) {
    auto words = split_words(arguments);
    if (words.size() == 1) {
        if (words[0] == "reset") {
            state_.pins.fill(source::nc);
            if (!options_.reset_keeps_outputs) state_.output_enabled = false;
            return true;
        }
        if (words[0] == "oe" || words[0] == "od") {
            state_.output_enabled = words[0] == "oe";
            return true;
        }
        return false;
    }
    if (words.size() != 2) return false;
    auto pin = parse_pin(words[0]);
    auto wired_to = parse_source(words[1]);
    if (!pin || !wired_to) return false;
    state_.pins[*pin - 1] = *wired_to;
    return true;
}

bool protocol_core::apply_grid_short(std::string_view arguments) {
    auto words = split_words(arguments);
    if (words.size() != 1 || (words[0] != "on" && words[0] != "off")) return false;
    state_.grid_short = words[0] == "on";
    return true;
}

}  // namespace vorlix::sim
