#include <cstdlib>
#include <string>
#include <system_error>

#include "vorlix/audit/log_location.hpp"

namespace vorlix::audit {

std::optional<std::filesystem::path> log_path() {
    std::error_code error;
    const bool shared = std::filesystem::is_directory(std::filesystem::path(shared_log_folder), error);
    return posix_log_path(
        [](std::string_view name) -> std::optional<std::filesystem::path> {
            const char* value = std::getenv(std::string(name).c_str());
            if (!value || !*value) return std::nullopt;
            return std::filesystem::path(value);
        },
        shared);
}

}  // namespace vorlix::audit
