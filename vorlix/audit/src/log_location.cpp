#include "vorlix/audit/log_location.hpp"

namespace vorlix::audit {

namespace {

constexpr std::string_view file_name = "audit.jsonl";

}  // namespace

std::optional<std::filesystem::path> posix_log_path(const path_variable& variable, bool shared_folder_exists) {
    if (auto chosen = variable("VORLIX_AUDIT")) return *chosen;
    if (shared_folder_exists) return std::filesystem::path(shared_log_folder) / file_name;
    // A relative XDG_STATE_HOME is to be ignored, as if it were unset.
    if (auto state_home = variable("XDG_STATE_HOME"); state_home && state_home->is_absolute())
        return *state_home / "vorlix" / file_name;
    if (auto home = variable("HOME")) return *home / ".local" / "state" / "vorlix" / file_name;
    return std::nullopt;
}

std::optional<std::filesystem::path> windows_log_path(const path_variable& variable) {
    if (auto chosen = variable("VORLIX_AUDIT")) return *chosen;
    if (auto local_app_data = variable("LOCALAPPDATA")) return *local_app_data / "vorlix" / file_name;
    return std::nullopt;
}

std::filesystem::path lock_path_of(const std::filesystem::path& log) {
    auto lock = log;
    lock += ".lock";
    return lock;
}

std::filesystem::path rotated_path_of(const std::filesystem::path& log) {
    auto rotated = log;
    rotated += ".1";
    return rotated;
}

}  // namespace vorlix::audit
