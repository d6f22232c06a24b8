#pragma once

// Where the log is: the file VORLIX_AUDIT names; else, on Linux, the
// machine's /var/log/vorlix/audit.jsonl where that folder exists (every
// user of the box writes one record there), else
// $XDG_STATE_HOME/vorlix/audit.jsonl (~/.local/state/vorlix/); on Windows
// %LOCALAPPDATA%\vorlix\audit.jsonl.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace vorlix::audit {

// An environment variable's value as a path; nothing when unset or empty.
using path_variable = std::function<std::optional<std::filesystem::path>(std::string_view name)>;

inline constexpr std::string_view shared_log_folder = "/var/log/vorlix";

// The rules of either platform, on any platform; nothing when the
// environment names no place.
std::optional<std::filesystem::path> posix_log_path(const path_variable& variable, bool shared_folder_exists);
std::optional<std::filesystem::path> windows_log_path(const path_variable& variable);

// This platform's rule on this process's environment.
std::optional<std::filesystem::path> log_path();

// The file beside the log that writers lock, and the log's previous
// generation.
std::filesystem::path lock_path_of(const std::filesystem::path& log);
std::filesystem::path rotated_path_of(const std::filesystem::path& log);

}  // namespace vorlix::audit
