#include "box_model.hpp"

#include <charconv>

namespace vorlixd {

box_state after(box_state state, const box_command& command) {
    const auto& argument = command.argument;
    if (command.type == box_command::kind::setgs) {
        if (argument == "on") state.grid_short = true;
        if (argument == "off") state.grid_short = false;
        return state;
    }
    if (argument == "od") {
        state.output = false;
    } else if (argument == "oe") {
        state.output = true;
    } else if (argument == "reset") {
        state.pins.fill(vorlix::source::null);
    } else {
        const auto space = argument.find(' ');
        int pin = 0;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), pin);
        if (space == std::string::npos || error != std::errc{} || end != argument.data() + space || pin < 1 ||
            pin > vorlix::pin_count)
            return state;
        if (const auto value = vorlix::parse_box_name(argument.substr(space + 1)))
            state.pins[static_cast<std::size_t>(pin - 1)] = *value;
    }
    return state;
}

}  // namespace vorlixd
