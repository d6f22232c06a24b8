#pragma once

#include <exception>
#include <optional>
#include <string>

namespace vorlix {

// What the user can do about an error of the serial port, for the line
// after the one-line report: no access, the port held by another program,
// no such port. Nothing for other errors.
std::optional<std::string> error_hint(const std::exception& error);

}  // namespace vorlix
