#include <cstdlib>
#include <string>

#include "vorlix/tube_index_file.hpp"

namespace vorlix {

std::optional<std::filesystem::path> tube_index_file() {
    return posix_tube_index_file([](std::string_view name) -> std::optional<std::filesystem::path> {
        const char* value = std::getenv(std::string(name).c_str());
        if (!value || !*value) return std::nullopt;
        return std::filesystem::path(value);
    });
}

}  // namespace vorlix
