#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorlix {

// The serial number as udev gives it in ID_SERIAL_SHORT, from which the
// rule 70-vorlix.rules makes the name /dev/vorlix-<it>: white space at the
// ends dropped, each run of blanks inside made one '_', and every character
// outside letters, digits and "#+-.:=@_" made '_' ("AB 12/3" is "AB_12_3").
// Nothing where udev gives no serial number, so that the rule makes no such
// name: an empty one, or one with a byte below 0x20 or above 0x7F or a comma.
std::optional<std::string> udev_serial_name(std::string_view serial_number);

}  // namespace vorlix
