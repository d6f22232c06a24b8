#include "reply_stream.hpp"

#include <cstdio>

namespace vorlix::fuzz {

std::vector<reply_line> lines_as_read(std::string_view stream) {
    std::vector<reply_line> lines;
    std::size_t pos = 0;
    bool cut = false;
    while (pos < stream.size()) {
        std::string_view rest = stream.substr(pos, line_cap);
        auto lf = rest.find('\n');
        std::string_view raw = lf == std::string_view::npos ? rest : rest.substr(0, lf + 1);
        pos += raw.size();
        lines.push_back({raw, pos, cut});
        cut = raw.size() == line_cap && raw.back() != '\n';
    }
    return lines;
}

std::optional<std::size_t> first_non_ascii(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return i;
    return std::nullopt;
}

std::string_view without_trailing_space(std::string_view text) {
    constexpr std::string_view space = " \t\n\v\f\r\x1c\x1d\x1e\x1f";
    auto last = text.find_last_not_of(space);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::vector<std::string_view> fields(std::string_view text, char separator) {
    std::vector<std::string_view> result;
    while (true) {
        auto at = text.find(separator);
        result.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return result;
        text.remove_prefix(at + 1);
    }
}

std::string decode_error_text(unsigned char byte, std::size_t position) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned>(byte));
    return std::string("'ascii' codec can't decode byte ") + hex + " in position " + std::to_string(position) +
           ": ordinal not in range(128)";
}

}  // namespace vorlix::fuzz
