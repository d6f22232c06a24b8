#include "channel_list.hpp"

#include <algorithm>
#include <charconv>

#include "scpi_error.hpp"

namespace vorlixd {

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

crosspoint channel_of(std::string_view text) {
    text = trimmed(text);
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        throw scpi_error(code::syntax_error, "\"" + std::string(text) + "\" is no channel");
    const int slot = number / 1000;
    const int row = number / 100 % 10;
    const int pin = number % 100;
    if (slot != 1 || row < 1 || row > static_cast<int>(matrix_rows.size()) || pin < 1 || pin > vorlix::pin_count)
        throw scpi_error(code::out_of_range, "no channel " + std::to_string(number));
    return {matrix_rows[static_cast<std::size_t>(row - 1)], pin};
}

}  // namespace

int channel_number(const crosspoint& point) {
    const auto row = std::find(matrix_rows.begin(), matrix_rows.end(), point.row) - matrix_rows.begin() + 1;
    return 1000 + static_cast<int>(row) * 100 + point.pin;
}

std::vector<crosspoint> parse_channel_list(std::string_view expression) {
    expression = trimmed(expression);
    if (expression.size() < 3 || expression.substr(0, 2) != "(@" || expression.back() != ')')
        throw scpi_error(code::syntax_error, "a channel list is written (@1103,1205)");
    const auto body = expression.substr(2, expression.size() - 3);
    std::vector<crosspoint> points;
    if (trimmed(body).empty()) return points;
    std::size_t start = 0;
    while (true) {
        const auto comma = body.find(',', start);
        const auto item = body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        const auto colon = item.find(':');
        if (colon == std::string_view::npos) {
            points.push_back(channel_of(item));
        } else {
            const auto first = channel_of(item.substr(0, colon));
            const auto last = channel_of(item.substr(colon + 1));
            if (first.row != last.row)
                throw scpi_error(code::out_of_range, "a range stays within a row: " + std::string(trimmed(item)));
            const int step = first.pin <= last.pin ? 1 : -1;
            for (int pin = first.pin;; pin += step) {
                points.push_back({first.row, pin});
                if (pin == last.pin) break;
            }
        }
        if (comma == std::string_view::npos) return points;
        start = comma + 1;
    }
}

std::string format_channel_list(const std::vector<crosspoint>& points) {
    std::string text = "(@";
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) text += ',';
        text += std::to_string(channel_number(points[i]));
    }
    return text + ")";
}

}  // namespace vorlixd
