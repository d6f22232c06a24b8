#pragma once

// What the tube folders held when the library last read them whole, and
// the types it found there, each as its file read: while every file is as
// it was (the same names, sizes and modification times), a type is found
// without reading the folders' files. Kept only for a library that skipped
// no file.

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

// Appends the folder's entries whose name ends in .toml (not the name
// ".toml" alone), in name order, each looked at once with its link
// followed: whether it is a regular file, its size and modification time.
// A name that leads nowhere is no regular file. False when the folder
// cannot be listed or an entry cannot be looked at.
bool add_folder_stamps(const std::filesystem::path& folder, std::vector<file_stamp>& stamps);

// Lists both folders and looks at every entry; nothing when one cannot be
// listed (the library then says why).
std::optional<folder_stamp> stamp_of(const tube_folders& folders);

struct indexed_type {
    std::filesystem::path file;
    std::vector<std::string> names;  // the type's name, then its aliases
    bool user_file = false;
    bool replaces_shipped = false;
    tube_setup setup;

    bool operator==(const indexed_type&) const = default;
};

struct tube_index {
    folder_stamp stamp;
    std::vector<indexed_type> types;

    bool operator==(const tube_index&) const = default;
};

tube_index index_of(const tube_library& library, folder_stamp stamp);

std::string index_text(const tube_index& index);

struct index_lookup {
    bool fresh = false;                // an index of this format, made of the folders as they are
    std::optional<indexed_type> type;  // the one that answers to the name (any letter case)
};

// Reads only as far as it needs to. Not fresh for a text that is no index.
index_lookup look_up_in_index(std::string_view text, const folder_stamp& stamp, std::string_view name);
// Not fresh for a file that is not there or cannot be read.
index_lookup look_up_in_index_file(const std::filesystem::path& file, const folder_stamp& stamp, std::string_view name);

// Makes its folder where missing. Throws setup_error or
// std::filesystem::filesystem_error.
void write_index(const std::filesystem::path& file, const tube_index& index);

}  // namespace vorlix
