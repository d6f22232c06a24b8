#pragma once

#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace vorlix_gui::testing {

// The library's 6SN7, with its roles and wiring, its heater voltage given
// or not.
inline std::string six_sn7_setup(const std::optional<std::string>& heater_volts = std::nullopt) {
    const std::string path = VORLIX_TUBES_DIR "/6SN7.toml";
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::string text;
    bool had_volts = false;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("heater_volts = ", 0) == 0) {
            had_volts = true;
            if (heater_volts) text += "heater_volts = " + *heater_volts + "\n";
            continue;
        }
        text += line + "\n";
    }
    if (!had_volts) throw std::runtime_error(path + " gives no heater voltage to replace");
    return text;
}

}  // namespace vorlix_gui::testing
