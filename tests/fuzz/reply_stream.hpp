#pragma once

// What the host makes of a reply byte stream, worked out on its own from the
// bytes alone, to judge the link's outcome against.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorlix::fuzz {

// Longest line one read hands over; a longer one arrives in pieces.
inline constexpr std::size_t line_cap = 64 * 1024;

struct reply_line {
    std::string_view raw;     // as read, line feed included
    std::size_t end;          // stream offset just past it
    bool continues_cut_line;  // the rest of a line cut at line_cap: no marker, no tag
};

// The stream cut into the pieces successive reads return: up to and
// including a line feed, at most line_cap bytes, the unterminated rest last.
std::vector<reply_line> lines_as_read(std::string_view stream);

std::optional<std::size_t> first_non_ascii(std::string_view text);

// Without the trailing white space a Python rstrip() removes from ASCII text.
std::string_view without_trailing_space(std::string_view text);

// Fields between single separators; adjacent separators give empty fields.
std::vector<std::string_view> fields(std::string_view text, char separator);

// The text the link's decode error carries for that byte.
std::string decode_error_text(unsigned char byte, std::size_t position);

}  // namespace vorlix::fuzz
