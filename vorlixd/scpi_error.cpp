#include "scpi_error.hpp"

#include <array>
#include <utility>

namespace vorlixd {

std::string_view standard_text(int code) {
    static constexpr std::array<std::pair<int, std::string_view>, 15> texts = {{
        {0, "No error"},
        {code::command_error, "Command error"},
        {code::syntax_error, "Syntax error"},
        {code::parameter_not_allowed, "Parameter not allowed"},
        {code::missing_parameter, "Missing parameter"},
        {code::undefined_header, "Undefined header"},
        {code::execution_error, "Execution error"},
        {code::command_protected, "Command protected"},
        {code::settings_conflict, "Settings conflict"},
        {code::out_of_range, "Data out of range"},
        {code::data_stale, "Data corrupt or stale"},
        {code::hardware_error, "Hardware error"},
        {code::hardware_missing, "Hardware missing"},
        {code::queue_overflow, "Queue overflow"},
        {code::input_overrun, "Input buffer overrun"},
    }};
    for (const auto& [value, text] : texts)
        if (value == code) return text;
    return "Error";
}

scpi_error::scpi_error(int code, const std::string& detail)
    : std::runtime_error(detail.empty() ? std::string(standard_text(code))
                                        : std::string(standard_text(code)) + ";" + detail),
      code_(code) {}

std::string scpi_quoted(std::string_view text) {
    std::string result = "\"";
    for (char c : text) {
        if (c == '"') result += '"';
        result += c;
    }
    return result + '"';
}

}  // namespace vorlixd
