#pragma once

// A file's content replaced whole or not at all: the new text goes to a
// temporary file in the same folder, is flushed to disk and then renamed
// over the old file, which keeps its content until that moment. A full
// disk or a crash while writing leaves the old file as it was.

#include <filesystem>
#include <string>
#include <string_view>

namespace vorlix {

// Replaces file's content with text; a symbolic link is written through
// to its target, and an old file keeps its mode. name stands for the file
// in messages. Throws setup_error, which says when the old file is kept.
void replace_file(const std::filesystem::path& file, const std::string& name, std::string_view text);

// Writes text as a new file, whole or not at all, and never in place of a
// file that is there, not even one made while writing. name stands for the
// file in messages. Throws setup_error; for a file that is there already
// its code is std::errc::file_exists.
void create_file(const std::filesystem::path& file, const std::string& name, std::string_view text);

// The two halves' common parts.

// Where a write to file lands: the end of its chain of symbolic links (which
// need not exist yet), or file itself. Throws setup_error.
std::filesystem::path link_target(const std::filesystem::path& file, const std::string& name);

// The temporary file's name beside target for one attempt: hidden, and not
// ending as the setup files do, so that no folder scan takes it for one.
std::filesystem::path temporary_beside(const std::filesystem::path& target, unsigned attempt);

// How many names are tried before giving up, in case others exist.
inline constexpr unsigned temporary_attempts = 100;

// "NAME: could not write the setup file: system text", and where there was
// an old file, that it is unchanged.
[[noreturn]] void throw_write_error(const std::string& name, int error_number, bool old_file_kept);

// "NAME: is there already; it was left as it is".
[[noreturn]] void throw_exists_error(const std::string& name);

}  // namespace vorlix
