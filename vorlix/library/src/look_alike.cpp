#include "look_alike.hpp"

#include <array>
#include <utility>

namespace vorlix {

namespace {

// Letters that a font draws as the ASCII letter beside them.
constexpr std::array<std::pair<char32_t, char>, 38> look_alikes{{
    {U'\u00A0', ' '}, {U'\u0391', 'A'}, {U'\u0392', 'B'}, {U'\u0395', 'E'}, {U'\u0396', 'Z'}, {U'\u0397', 'H'},
    {U'\u0399', 'I'}, {U'\u039A', 'K'}, {U'\u039C', 'M'}, {U'\u039D', 'N'}, {U'\u039F', 'O'}, {U'\u03A1', 'P'},
    {U'\u03A4', 'T'}, {U'\u03A5', 'Y'}, {U'\u03A7', 'X'}, {U'\u03BF', 'o'}, {U'\u0405', 'S'}, {U'\u0406', 'I'},
    {U'\u0408', 'J'}, {U'\u0410', 'A'}, {U'\u0412', 'B'}, {U'\u0415', 'E'}, {U'\u041A', 'K'}, {U'\u041C', 'M'},
    {U'\u041D', 'H'}, {U'\u041E', 'O'}, {U'\u0420', 'P'}, {U'\u0421', 'C'}, {U'\u0422', 'T'}, {U'\u0425', 'X'},
    {U'\u0430', 'a'}, {U'\u0435', 'e'}, {U'\u043E', 'o'}, {U'\u0440', 'p'}, {U'\u0441', 'c'}, {U'\u0445', 'x'},
    {U'\u0443', 'y'}, {U'\u0455', 's'},
}};

// The code point that starts at text[at] and its length in bytes; nothing
// (length 0) for a byte that starts no UTF-8 sequence.
std::pair<char32_t, std::size_t> decode(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    if (length == 0 || at + length > text.size()) return {0, 0};
    char32_t code = byte & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (next & 0x3F);
    }
    return {code, length};
}

}  // namespace

std::string ascii_look_alike(std::string_view utf8) {
    std::string result;
    for (std::size_t at = 0; at < utf8.size();) {
        const auto [code, length] = decode(utf8, at);
        char ascii = 0;
        // The full-width forms of ! to ~.
        if (code >= U'\uFF01' && code <= U'\uFF5E') ascii = static_cast<char>(code - U'\uFF01' + U'!');
        for (const auto& [look_alike, letter] : look_alikes)
            if (code == look_alike) ascii = letter;
        if (length > 0 && ascii != 0) {
            result += ascii;
            at += length;
        } else {
            result += utf8[at];
            ++at;
        }
    }
    return result;
}

}  // namespace vorlix
