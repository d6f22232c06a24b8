#pragma once

// The bytes of a setup file on disk. Only a regular file is read or
// written: a pipe, a terminal or a serial port would keep the reader waiting
// for an end that never comes, and opening one for writing can block too.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "vorlix/tube_setup.hpp"

namespace vorlix {

// At most limit + 1 bytes of the file, so that a caller can tell a larger
// one; name stands for the file in messages. Throws setup_error.
std::string read_setup_file(const std::filesystem::path& file, const std::string& name, std::size_t limit);

// Replaces the file's content with text, whole or not at all
// (atomic_file.hpp). Throws setup_error.
void write_setup_file(const std::filesystem::path& file, const std::string& name, std::string_view text);

// The errors both platforms give.
// "NAME: could not read the setup file: system text" (doing: "read", "write").
setup_error file_error(const std::string& name, const char* doing, int error_number);
setup_error directory_error(const std::string& name);
setup_error not_regular_error(const std::string& name);

}  // namespace vorlix
