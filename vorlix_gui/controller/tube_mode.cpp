#include "controller/tube_mode.hpp"

#include <string>
#include <utility>

namespace vorlix_gui {

namespace {

// A setup without roles: the rules cannot guard it.
bool rules_off(const std::optional<vorlix::tube_setup>& setup) { return setup && !setup->roles; }

std::optional<std::string> tube_name(const std::optional<vorlix::tube_setup>& setup) {
    return setup ? setup->tube : std::nullopt;
}

}  // namespace

tube_mode::change tube_mode::take(std::optional<vorlix::tube_setup> setup) {
    change changed;
    changed.rules = rules_off(setup_) != rules_off(setup);
    changed.title = changed.rules || tube_name(setup_) != tube_name(setup);
    setup_ = std::move(setup);
    std::optional<vorlix::tube_setup> tube;
    if (setup_ && setup_->roles) tube = setup_;
    changed.tube = tube != loaded_tube_;
    if (changed.tube) loaded_tube_ = std::move(tube);
    return changed;
}

}  // namespace vorlix_gui
