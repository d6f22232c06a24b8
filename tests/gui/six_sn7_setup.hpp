#pragma once

#include <optional>
#include <string>

namespace vorlix_gui::testing {

// A 6SN7 with its roles, the library's wiring, its heater voltage given or not.
inline std::string six_sn7_setup(const std::optional<std::string>& heater_volts = std::nullopt) {
    return "tube = \"6SN7\"\n" + (heater_volts ? "heater_volts = " + *heater_volts + "\n" : std::string()) + R"([pins]
1 = "NEGV"
2 = "HV1"
3 = "GND"
4 = "NEGV"
5 = "HV2"
6 = "GND"
7 = "HEATER1"
8 = "HEATER2"
[roles]
1 = "grid:2"
2 = "plate:2"
3 = "cathode:2"
4 = "grid"
5 = "plate"
6 = "cathode"
7 = "heater"
8 = "heater"
)";
}

}  // namespace vorlix_gui::testing
