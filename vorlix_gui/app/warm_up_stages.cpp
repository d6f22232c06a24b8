#include "app/warm_up_stages.hpp"

#include <stdexcept>
#include <string_view>

#include "vorlix/apply_sequences.hpp"

namespace vorlix_gui {

namespace {

// Writes down what the tool's sequences would send; the warm-up's wait
// starts the second stage.
class recorded_steps : public vorlix::apply_steps {
public:
    explicit recorded_steps(warm_up_stages& stages) : current_(&stages.heaters), after_wait_(&stages.whole) {}

    void setx(const std::string& argument, std::string_view console_line) override {
        current_->push_back({box_step::kind::setx, argument, std::string(console_line)});
    }
    void setgs(const std::string& argument, std::string_view console_line) override {
        current_->push_back({box_step::kind::setgs, argument, std::string(console_line)});
    }
    void say(std::string_view line) override { current_->push_back({box_step::kind::say, {}, std::string(line)}); }
    void await_quiet() override { current_->push_back({box_step::kind::await_quiet, {}, {}}); }
    bool confirm_enable() override { return true; }
    void wait_warm_up(std::chrono::milliseconds) override {
        if (current_ == after_wait_) throw std::logic_error("a warm-up waits once");
        current_ = after_wait_;
    }

    bool waited() const { return current_ == after_wait_; }

private:
    box_steps* current_;
    box_steps* after_wait_;
};

}  // namespace

vorlix::socket_sources wiring_of(const pin_sources& matrix) {
    vorlix::socket_sources wiring{};
    for (std::size_t pin = 0; pin < matrix.size(); ++pin) wiring[pin] = vorlix::window_row_source(matrix[pin]);
    return wiring;
}

warm_up_stages warm_up_stages_of(const pin_sources& matrix, const vorlix::socket_roles& roles, bool grid_short,
                                 std::chrono::milliseconds duration) {
    if (duration.count() <= 0) throw std::invalid_argument("a warm-up takes a time above zero");
    vorlix::apply_plan plan;
    plan.wiring = wiring_of(matrix);
    plan.warm_up = duration;
    plan.roles = roles;
    plan.grid_short = grid_short;
    warm_up_stages stages;
    recorded_steps steps(stages);
    vorlix::apply_wiring(steps, plan);
    if (!steps.waited()) throw std::logic_error("the warm-up's sequence did not wait");
    return stages;
}

}  // namespace vorlix_gui
