#pragma once

// Where the tube library's index is kept: $XDG_CACHE_HOME/vorlix/tube-index
// (or ~/.cache/vorlix/tube-index) on Linux, %LOCALAPPDATA%\vorlix\tube-index
// on Windows. It is only a cache: deleting it costs one slower lookup.

#include <filesystem>
#include <optional>

#include "vorlix/user_tubes_folder.hpp"

namespace vorlix {

// The rules of either platform, on any platform.
std::optional<std::filesystem::path> posix_tube_index_file(const path_variable& variable);
std::optional<std::filesystem::path> windows_tube_index_file(const path_variable& variable);

// This platform's rule on this process's environment; nothing when the
// environment names no home.
std::optional<std::filesystem::path> tube_index_file();

}  // namespace vorlix
