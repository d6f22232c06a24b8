#pragma once

// What the tube folders held when the library last read them whole, and
// the types it found there: while every file is as it was (the same names,
// sizes and modification times), a type is found by reading its file
// alone. Kept only for a library that skipped no file.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/installed_tubes.hpp"
#include "vorlix/tube_library.hpp"

namespace vorlix {

struct file_stamp {
    std::string path;  // UTF-8
    bool regular = false;
    std::uintmax_t size = 0;
    std::int64_t modified = 0;  // the file system's clock ticks

    bool operator==(const file_stamp&) const = default;
};

struct folder_stamp {
    std::string shipped;
    std::optional<std::string> user;
    std::vector<file_stamp> files;  // every .toml entry of both, in order

    bool operator==(const folder_stamp&) const = default;
};

// Lists both folders and looks at every entry; nothing when one cannot be
// listed (the library then says why).
std::optional<folder_stamp> stamp_of(const tube_folders& folders);

struct indexed_type {
    std::filesystem::path file;
    std::vector<std::string> names;  // the type's name, then its aliases
    bool user_file = false;
    bool replaces_shipped = false;

    bool operator==(const indexed_type&) const = default;
};

struct tube_index {
    folder_stamp stamp;
    std::vector<indexed_type> types;

    // By name or alias, any letter case.
    const indexed_type* find(std::string_view name) const;

    bool operator==(const tube_index&) const = default;
};

tube_index index_of(const tube_library& library, folder_stamp stamp);

std::string index_text(const tube_index& index);
// Nothing for a text that is no index of this format.
std::optional<tube_index> parse_index(std::string_view text);

// Nothing for a file that is not there, cannot be read or is no index.
std::optional<tube_index> read_index(const std::filesystem::path& file);
// Makes its folder where missing. Throws setup_error or
// std::filesystem::filesystem_error.
void write_index(const std::filesystem::path& file, const tube_index& index);

}  // namespace vorlix
