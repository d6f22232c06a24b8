#include "app/port_choice.hpp"

#include <cstdint>

#include "vorlix/text.hpp"

namespace vorlix_gui {

namespace {

// White space beyond ASCII, as Unicode and Python's str.split see it.
bool is_wide_space(std::uint32_t code_point) {
    switch (code_point) {
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return code_point >= 0x2000 && code_point <= 0x200A;
    }
}

// The length of the white space character at the start of text, 0 if there
// is none there.
std::size_t space_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) return vorlix::is_ascii_space(text[0]) ? 1 : 0;
    std::size_t length = 0;
    std::uint32_t code_point = 0;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
        code_point = lead & 0x1FU;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
        code_point = lead & 0x0FU;
    } else {
        return 0;  // no white space needs four bytes
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0U) != 0x80U) return 0;
        code_point = (code_point << 6U) | (byte & 0x3FU);
    }
    const std::uint32_t shortest = length == 2 ? 0x80 : 0x800;  // overlong forms are no characters
    return code_point >= shortest && is_wide_space(code_point) ? length : 0;
}

}  // namespace

std::string port_name_from(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t space = space_length(text.substr(start));
        if (space == 0) break;
        start += space;
    }
    std::size_t end = start;
    while (end < text.size() && space_length(text.substr(end)) == 0) ++end;
    return std::string(text.substr(start, end - start));
}

}  // namespace vorlix_gui
