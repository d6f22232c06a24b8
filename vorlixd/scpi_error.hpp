#pragma once

// An error as an instrument reports it: the SCPI code and its standard text,
// with what went wrong after a semicolon.

#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlixd {

namespace code {
inline constexpr int command_error = -100;
inline constexpr int syntax_error = -102;
inline constexpr int parameter_not_allowed = -108;
inline constexpr int missing_parameter = -109;
inline constexpr int undefined_header = -113;
inline constexpr int execution_error = -200;
inline constexpr int command_protected = -203;
inline constexpr int settings_conflict = -221;
inline constexpr int out_of_range = -222;
inline constexpr int data_stale = -230;
inline constexpr int hardware_error = -240;
inline constexpr int hardware_missing = -241;
inline constexpr int queue_overflow = -350;
inline constexpr int input_overrun = -363;
}  // namespace code

// "Syntax error" for -102, ...; "Error" for a code it does not know.
std::string_view standard_text(int code);

class scpi_error : public std::runtime_error {
public:
    scpi_error(int code, const std::string& detail);

    int code() const noexcept { return code_; }

private:
    int code_;
};

// A string as SCPI quotes it: "A ""B""".
std::string scpi_quoted(std::string_view text);

}  // namespace vorlixd
