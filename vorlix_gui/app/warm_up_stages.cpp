#include "app/warm_up_stages.hpp"

#include <stdexcept>

#include "vorlix/apply_sequences.hpp"

namespace vorlix_gui {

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
    auto stages = vorlix::stages_of(vorlix::wiring_steps(plan));
    if (stages.size() != 2) throw std::logic_error("a warm-up's list waits once");
    for (auto& stage : stages)
        for (auto& step : stage) {
            // Each command shows on the console, as the window's apply shows them.
            if (step.is_command() && step.line.empty()) step.line = step.argument();
        }
    return {std::move(stages.front()), std::move(stages.back())};
}

}  // namespace vorlix_gui
