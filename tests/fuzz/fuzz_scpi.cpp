// A client's line through the daemon's parser, its command tree and its
// channel lists: each either gives a result or throws scpi_error with a
// code from the table; nothing else may escape, crash or hang.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "channel_list.hpp"
#include "command_tree.hpp"
#include "scpi_error.hpp"
#include "scpi_parser.hpp"

namespace {

void check_code(const vorlixd::scpi_error& error) {
    if (vorlixd::standard_text(error.code()) == "Error") std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    try {
        for (const auto& unit : vorlixd::parse_message(line)) {
            try {
                vorlixd::resolve(unit);
            } catch (const vorlixd::scpi_error& error) {
                check_code(error);
            }
            for (const auto& parameter : unit.parameters) {
                if (parameter.type != vorlixd::scpi_parameter::kind::expression) continue;
                try {
                    const auto points = vorlixd::parse_channel_list(parameter.text);
                    // What is read back formats to a list that reads the same.
                    if (vorlixd::parse_channel_list(vorlixd::format_channel_list(points)) != points) std::abort();
                } catch (const vorlixd::scpi_error& error) {
                    check_code(error);
                }
            }
        }
    } catch (const vorlixd::scpi_error& error) {
        check_code(error);
    }
    return 0;
}
