#pragma once

// The tool's way into the tube library: a type by name, read from its own
// file where that gives what the whole library would, the whole library
// otherwise.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/installed_tubes.hpp"
#include "vorlix/tube_library.hpp"

namespace vorlix {

// The type of this name from the shipped file named after it (12AX7.toml
// for "12ax7"), while the user's folder holds no tube file at all: only
// then can no other file change the answer. Nothing otherwise (also for an
// alias or an unknown name): the whole library has to answer then.
std::optional<library_tube> quick_tube(const tube_folders& folders, std::string_view name);

// "user tube file skipped: FILE: why", for each file the library left out.
std::vector<std::string> skipped_file_warnings(const tube_library& library);

// The library, its folders found and its files read when first needed, and
// a type looked up in it the quick way where there is one. Throws
// setup_error as the library does. The warnings about the user's files go
// to warn once, when the library is read.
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
    std::function<tube_folders()> locate_;
    mutable std::optional<tube_folders> folders_;
    warning_sink warn_;
    mutable std::optional<tube_library> library_;
};

}  // namespace vorlix
