#pragma once

// A setup as a list of text fields and back, for the tube index: what the
// library read from a file, kept so that a lookup need not parse it again.
// Numbers are written so that they read back as the same double.

#include <optional>
#include <string>
#include <vector>

#include "vorlix/tube_setup.hpp"

namespace vorlix {

std::vector<std::string> setup_fields(const tube_setup& setup);

// Nothing for fields that setup_fields did not make.
std::optional<tube_setup> setup_of_fields(const std::vector<std::string>& fields);

}  // namespace vorlix
