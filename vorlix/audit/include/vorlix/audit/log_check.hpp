#pragma once

// Checks that every line of the log is a JSON object and that each one's
// "prev" is the SHA-256 of the line before it, across the two generations.
// What no check of the file can see: lines cut from its end, and a file
// replaced whole by one with a chain of its own.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace vorlix::audit {

struct log_check {
    std::size_t lines = 0;
    // The first line that breaks the chain or is no JSON object, and what
    // that means; nothing when the chain is whole.
    std::optional<std::string> first_break;
};

// Throws log_error when a file is there but cannot be read.
log_check check_log(const std::filesystem::path& log);

}  // namespace vorlix::audit
