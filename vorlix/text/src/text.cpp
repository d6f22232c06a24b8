#include "vorlix/text.hpp"

namespace vorlix {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_upper(std::string text) {
    for (char& c : text) c = ascii_upper(c);
    return text;
}

std::string ascii_lower(std::string text) {
    for (char& c : text) c = ascii_lower(c);
    return text;
}

bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::string hex_byte(unsigned char byte) {
    constexpr std::string_view digits = "0123456789abcdef";
    return {digits[byte >> 4U], digits[byte & 0x0FU]};
}

std::string one_line(const std::string& text) {
    std::string line;
    for (unsigned char c : text) {
        if (c >= 0x20 && c != 0x7F) {
            line += static_cast<char>(c);
            continue;
        }
        line += "\\x" + hex_byte(c);
    }
    return line;
}

bool is_ascii_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= '\x1f'); }

std::string strip_trailing_space(std::string text) {
    auto end = text.size();
    while (end > 0 && is_ascii_space(text[end - 1])) --end;
    text.resize(end);
    return text;
}

}  // namespace vorlix
