#include "vorlix/tube_index_file.hpp"

namespace vorlix {

std::optional<std::filesystem::path> posix_tube_index_file(const path_variable& variable) {
    // A relative XDG_CACHE_HOME is to be ignored, as if it were unset.
    if (auto cache_home = variable("XDG_CACHE_HOME"); cache_home && cache_home->is_absolute())
        return *cache_home / "vorlix" / "tube-index";
    if (auto home = variable("HOME")) return *home / ".cache" / "vorlix" / "tube-index";
    return std::nullopt;
}

std::optional<std::filesystem::path> windows_tube_index_file(const path_variable& variable) {
    if (auto local_app_data = variable("LOCALAPPDATA")) return *local_app_data / "vorlix" / "tube-index";
    return std::nullopt;
}

}  // namespace vorlix
