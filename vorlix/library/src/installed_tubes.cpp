#include "vorlix/installed_tubes.hpp"

#include <system_error>

#include "vorlix/tube_index_file.hpp"
#include "vorlix/user_tubes_folder.hpp"

namespace vorlix {

namespace fs = std::filesystem;

std::vector<fs::path> shipped_tube_folder_candidates(const fs::path& executable) {
    const auto dir = executable.parent_path();
    return {dir / "tubes", (dir.parent_path() / "share" / "vorlix" / "tubes").lexically_normal()};
}

tube_folders first_tube_folders(const std::vector<fs::path>& candidates, const fs::path& otherwise) {
    tube_folders folders{otherwise, user_tubes_folder(), tube_index_file()};
    for (const auto& candidate : candidates) {
        std::error_code error;
        if (fs::is_directory(candidate, error)) {
            folders.shipped = candidate;
            break;
        }
    }
    return folders;
}

tube_folders running_tube_folders() {
    const auto candidates = shipped_tube_folder_candidates(running_program_path());
    return first_tube_folders(candidates, candidates.back());
}

}  // namespace vorlix
