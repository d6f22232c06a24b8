#pragma once

// The one way into the tube library for every front end: the folders found
// and the files read when first needed, and a type looked up by name. With
// an index (tube_folders::index), a lookup while every file of the folders
// is as the index knew it (names, sizes, modification times, all looked at
// each time) takes the type as the index kept it when it read its file;
// otherwise the whole library answers and the index is made anew.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/installed_tubes.hpp"
#include "vorlix/tube_library.hpp"

namespace vorlix {

// "user tube file skipped: FILE: why", for each file the library left out.
std::vector<std::string> skipped_file_warnings(const tube_library& library);

// Throws setup_error as the library does. The warnings about the user's
// files go to warn once, when the library is read.
class tube_catalogue {
public:
    using warning_sink = std::function<void(const std::string& warning)>;

    explicit tube_catalogue(tube_folders folders, warning_sink warn = {})
        : folders_(std::move(folders)), warn_(std::move(warn)) {}
    explicit tube_catalogue(std::function<tube_folders()> locate, warning_sink warn = {})
        : locate_(std::move(locate)), warn_(std::move(warn)) {}

    const tube_folders& folders() const;
    const tube_library& library() const;
    // By name or alias, any letter case; throws unknown_tube for none and
    // refused_tube for a name a skipped user file stands for.
    library_tube find(std::string_view name) const;

private:
    struct indexed_lookup;
    indexed_lookup from_index(std::string_view name) const;

    std::function<tube_folders()> locate_;
    mutable std::optional<tube_folders> folders_;
    warning_sink warn_;
    mutable std::optional<tube_library> library_;
};

}  // namespace vorlix
