#include "controller/warm_up_countdown.hpp"

#include <stdexcept>
#include <utility>

namespace vorlix_gui {

namespace {

long long seconds_left(warm_up_countdown::clock::duration left) {
    return std::chrono::ceil<std::chrono::seconds>(left).count();
}

}  // namespace

void warm_up_countdown::start(std::string port, vorlix::box_steps whole, clock::time_point end) {
    if (pending_) throw std::logic_error("a warm-up is already under way");
    pending_ = pending{std::move(port), std::move(whole), end};
}

const std::string& warm_up_countdown::port() const {
    if (!pending_) throw std::logic_error("no warm-up is under way");
    return pending_->port;
}

warm_up_countdown::tick warm_up_countdown::at(clock::time_point now) const {
    if (!pending_) throw std::logic_error("no warm-up is under way");
    const auto left = pending_->end - now;
    if (left <= clock::duration::zero()) return {true, 0, std::chrono::milliseconds{0}};
    const long long seconds = seconds_left(left);
    const auto to_next = left - std::chrono::duration_cast<clock::duration>(std::chrono::seconds(seconds - 1));
    return {false, seconds, std::chrono::ceil<std::chrono::milliseconds>(to_next)};
}

std::optional<warm_up_countdown::pending> warm_up_countdown::end() {
    auto ended = std::move(pending_);
    pending_.reset();
    return ended;
}

}  // namespace vorlix_gui
