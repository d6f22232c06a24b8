#include "ascii_stand_in.hpp"

#include <algorithm>

namespace vorlix {

namespace {

// The length of the UTF-8 sequence that starts with lead, 1 for a byte that
// starts none.
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC2) return 2;
    return 1;
}

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

ascii_stand_in::ascii_stand_in(std::string_view original) {
    text.reserve(original.size());
    std::size_t i = 0;
    while (i < original.size()) {
        const auto byte = static_cast<unsigned char>(original[i]);
        if (byte < 0x80) {
            text += original[i++];
            continue;
        }
        std::size_t length = sequence_length(byte);
        for (std::size_t k = 1; k < length; ++k)
            if (i + k >= original.size() || !continuation(static_cast<unsigned char>(original[i + k]))) length = 1;
        replaced.push_back(text.size());
        text += '@';
        i += length;
    }
}

bool ascii_stand_in::replaced_at(std::size_t line, std::size_t column) const {
    std::size_t offset = 0;
    for (std::size_t l = 1; l < line; ++l) {
        offset = text.find('\n', offset);
        if (offset == std::string::npos) return false;
        ++offset;
    }
    offset += column - 1;
    return std::binary_search(replaced.begin(), replaced.end(), offset);
}

}  // namespace vorlix
