#include "fake_port.hpp"

#include <algorithm>
#include <thread>

namespace vorlix::testing {

std::vector<std::string> fake_box::commands() const {
    std::vector<std::string> result;
    std::string current;
    for (const auto& w : writes) {
        current += w;
        for (auto cr = current.find('\r'); cr != std::string::npos; cr = current.find('\r')) {
            std::string frame = current.substr(0, cr);
            current.erase(0, cr + 1);
            std::size_t start = frame.find_first_not_of('\x01');
            result.push_back(start == std::string::npos ? std::string() : frame.substr(start));
        }
    }
    return result;
}

std::string healthy_reply(std::string_view command) {
    auto word_end = command.find('!');
    if (word_end == std::string_view::npos) return "?\r\n";
    return "!end " + std::string(command.substr(0, word_end + 1)) + "\r\n";
}

fake_port::fake_port(std::shared_ptr<fake_box> box) : box_(std::move(box)) { ++box_->open_ports; }

fake_port::~fake_port() { --box_->open_ports; }

void fake_port::write(std::string_view bytes) {
    int index = static_cast<int>(box_->writes.size());
    if (index == box_->fail_write_at) throw serial_error("Write timeout");
    box_->writes.emplace_back(bytes);
    box_->events.push_back("w:" + std::string(bytes));
    for (char c : bytes) {
        if (c == '\x01') continue;
        if (c != '\r') {
            pending_command_ += c;
            continue;
        }
        if (box_->responder) box_->input += box_->responder(pending_command_);
        pending_command_.clear();
    }
}

void fake_port::flush() {
    if (box_->fail_flush) throw serial_error("flush failed");
    ++box_->flushes;
    box_->events.emplace_back("flush");
}

std::string fake_port::read_until(std::size_t max_size) {
    const auto wait = box_->settings ? std::min(box_->silence, box_->settings->read_timeout) : box_->silence;
    if (box_->input.empty() && wait.count() > 0) std::this_thread::sleep_for(wait);
    auto lf = box_->input.find('\n');
    std::size_t take = lf == std::string::npos ? box_->input.size() : lf + 1;
    if (take > max_size) take = max_size;
    std::string line = box_->input.substr(0, take);
    box_->input.erase(0, take);
    left_by_last_read_ = box_->input;
    return line;
}

void fake_port::set_read_timeout(std::chrono::milliseconds timeout) {
    if (box_->settings) box_->settings->read_timeout = timeout;
}

std::string fake_port::take_pending_input() {
    std::string arrived;
    if (!left_by_last_read_.empty() && box_->input.starts_with(left_by_last_read_)) {
        arrived = left_by_last_read_;
        box_->input.erase(0, arrived.size());
        box_->events.push_back("took:" + arrived);
    }
    left_by_last_read_.clear();
    return arrived;
}

void fake_port::close() {
    box_->events.emplace_back("close");
    if (box_->fail_close) throw serial_error("close failed");
    ++box_->closes;
}

port_opener fake_opener(std::shared_ptr<fake_box> box) {
    return [box](const std::string& name, const port_settings& settings) -> std::unique_ptr<serial_port> {
        box->opened_names.push_back(name);
        if (box->fail_open) throw serial_error(*box->fail_open, box->fail_open_code);
        box->settings = settings;
        return std::make_unique<fake_port>(box);
    };
}

}  // namespace vorlix::testing
