#pragma once

// The tool's way into the tube library: a type by name, read from its own
// file where it can be, the whole library only when it must.

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "vorlix/installed_tubes.hpp"
#include "vorlix/tube_library.hpp"

namespace vorlix {

// The type of this name, found without reading the whole library: from the
// user's files, or the shipped file named after it (12AX7.toml for
// "12ax7"). Nothing when neither holds it (an alias of a shipped type, an
// unknown name): the whole library has to answer then.
std::optional<library_tube> quick_tube(const tube_folders& folders, std::string_view name);

// The library, its folders found and its files read when first needed, and
// a type looked up in it the quick way where there is one. Throws
// setup_error as the library does.
class tube_catalogue {
public:
    explicit tube_catalogue(tube_folders folders) : folders_(std::move(folders)) {}
    explicit tube_catalogue(std::function<tube_folders()> locate) : locate_(std::move(locate)) {}

    const tube_folders& folders() const;
    const tube_library& library() const;
    // By name or alias, any letter case; throws unknown_tube for none.
    library_tube find(std::string_view name) const;

private:
    std::function<tube_folders()> locate_;
    mutable std::optional<tube_folders> folders_;
    mutable std::optional<tube_library> library_;
};

}  // namespace vorlix
