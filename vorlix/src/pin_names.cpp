#include "vorlix/pin_names.hpp"

namespace vorlix {

const std::map<std::string, std::string, std::less<>> PIN_NAME_MAPPING = {
    {"HV1", "HV1"},      {"HV2", "HV2"}, {"NEGV", "NV1"}, {"HEATER1", "HTR1"},
    {"HEATER2", "HTR2"}, {"GND", "GND"}, {"NULL", "NC"},
};

}  // namespace vorlix
