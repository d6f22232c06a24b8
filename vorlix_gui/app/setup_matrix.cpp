#include "app/setup_matrix.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "vorlix/pin_names.hpp"

namespace vorlix_gui {

pin_sources sources_of(const vorlix::tube_setup& setup) {
    pin_sources sources{};
    for (std::size_t pin = 0; pin < sources.size(); ++pin) {
        const auto box_name = vorlix::PIN_NAME_MAPPING.find(setup.pins[pin]);
        const auto row = box_name == vorlix::PIN_NAME_MAPPING.end()
                             ? VORLIX_SOURCE_NAME.end()
                             : std::find(VORLIX_SOURCE_NAME.begin(), VORLIX_SOURCE_NAME.end(), box_name->second);
        if (row == VORLIX_SOURCE_NAME.end())
            throw std::invalid_argument("pin " + std::to_string(pin + 1) +
                                        " has a source that the window lacks: " + setup.pins[pin]);
        sources[pin] = static_cast<int>(row - VORLIX_SOURCE_NAME.begin());
    }
    return sources;
}

vorlix::tube_setup setup_of(const pin_sources& sources) {
    vorlix::tube_setup setup;
    for (std::size_t pin = 0; pin < sources.size(); ++pin) {
        const std::string_view box_name = VORLIX_SOURCE_NAME.at(static_cast<std::size_t>(sources[pin]));
        for (const auto& [command_line_name, name] : vorlix::PIN_NAME_MAPPING)
            if (name == box_name) setup.pins[pin] = command_line_name;
    }
    return setup;
}

}  // namespace vorlix_gui
