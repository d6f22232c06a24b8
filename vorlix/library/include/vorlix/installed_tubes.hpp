#pragma once

// Where a program finds the tube library: the shipped folder where it was
// installed with the program (tubes/ beside vorlix.exe and vorlix_gui.exe
// in the Windows layouts and beside the programs in the build tree,
// ../share/vorlix/tubes in a POSIX installation) and the user's own
// (user_tubes_folder.hpp).

#include <filesystem>
#include <optional>
#include <vector>

namespace vorlix {

struct tube_folders {
    std::filesystem::path shipped;
    std::optional<std::filesystem::path> user;
    // Where what the folders held when last read is kept (tube_catalogue.hpp);
    // nothing: read them whole each time.
    std::optional<std::filesystem::path> index = std::nullopt;
};

// Where a program at this path looks, in order; the first that exists is
// the shipped folder.
std::vector<std::filesystem::path> shipped_tube_folder_candidates(const std::filesystem::path& executable);

// The first candidate that is a folder (otherwise, when none is), and the
// user's folder.
tube_folders first_tube_folders(const std::vector<std::filesystem::path>& candidates,
                                const std::filesystem::path& otherwise);

// The folders of the running program; the shipped one is the last
// candidate when none exists, so that the error names a place.
tube_folders running_tube_folders();

// The running program's own file. Throws std::runtime_error or
// std::system_error when the system cannot tell.
std::filesystem::path running_program_path();

}  // namespace vorlix
