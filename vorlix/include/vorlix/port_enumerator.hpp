#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vorlix {

struct port_info {
    std::string device;
    std::optional<int> vid;  // absent for a port that is not on USB
    std::optional<int> pid;
    std::optional<std::string> serial_number;
};

using port_enumerator = std::function<std::vector<port_info>()>;

// The serial ports present, from libserialport (SetupAPI on Windows).
// Throws serial_error when the ports cannot be listed.
std::vector<port_info> comports();

}  // namespace vorlix
