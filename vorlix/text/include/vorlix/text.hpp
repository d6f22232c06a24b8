#pragma once

#include <string>
#include <string_view>

namespace vorlix {

// The letters a to z made capitals, or A to Z small; every other byte
// stays as it is.
char ascii_upper(char c);
char ascii_lower(char c);
std::string ascii_upper(std::string text);
std::string ascii_lower(std::string text);

// Whether the texts are the same but for the case of the letters a to z.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b);

// The two lower-case hexadecimal digits of a byte ("0a", "ff").
std::string hex_byte(unsigned char byte);

// The white space of an ASCII text as the original host saw it: the blank,
// tab to carriage return, and the four separators 0x1C to 0x1F.
bool is_ascii_space(char c);

// The text with every control byte written as \xNN, so that a report stays
// one line whatever it carries (a port name with a line feed in it, say).
std::string one_line(const std::string& text);

// The text without the white space at its end.
std::string strip_trailing_space(std::string text);

}  // namespace vorlix
