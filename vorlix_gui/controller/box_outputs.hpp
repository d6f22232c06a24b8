#pragma once

// The box's outputs as the window knows them from what the box acknowledged.

namespace vorlix_gui {

enum class outputs_state {
    nothing_sent,  // no apply has reached a box yet
    disabled,
    enabled,
    unknown,  // an apply stopped halfway
};

// What the close question and the end of the window guard against. Before
// anything was sent the window does not ask: it never touched the box.
constexpr bool outputs_may_be_on(outputs_state state) {
    return state == outputs_state::enabled || state == outputs_state::unknown;
}

}  // namespace vorlix_gui
