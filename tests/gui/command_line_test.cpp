#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace vorlix_gui {
namespace {

struct run {
    std::optional<int> exit_status;
    std::string out;
    std::string err;
};

run handle(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "vorlix_gui");
    std::ostringstream out, err;
    auto status = handle_command_line(static_cast<int>(arguments.size()), arguments.data(), out, err);
    return {status, out.str(), err.str()};
}

TEST(command_line, no_arguments_open_the_window) {
    const run r = handle({});
    EXPECT_EQ(r.exit_status, std::nullopt);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

// The first argument decides: help and version act where they are met.
TEST(command_line, options_print_and_end_before_any_window) {
    struct option_case {
        std::vector<const char*> arguments;
        int exit_status;
        std::string out_starts;
        std::string err;
    };
    const std::vector<option_case> cases = {
        {{"--help"}, 0, "Usage: vorlix_gui [-h | --help] [-v | --version]\n", ""},
        {{"-h", "--bogus"}, 0, "Usage: ", ""},
        {{"--version"}, 0, "vorlix_gui 1.0.0\n", ""},
        {{"-v", "-h"}, 0, "vorlix_gui 1.0.0\n", ""},
        {{"--bogus"}, 2, "", "vorlix_gui: unknown argument: --bogus\nRun with --help for more information.\n"},
        {{"--bogus", "--help"},
         2,
         "",
         "vorlix_gui: unknown argument: --bogus\nRun with --help for more information.\n"},
        {{"/dev/ttyACM0"},
         2,
         "",
         "vorlix_gui: unknown argument: /dev/ttyACM0\nRun with --help for more information.\n"},
        {{"--help=1"}, 2, "", "vorlix_gui: unknown argument: --help=1\nRun with --help for more information.\n"},
        {{""}, 2, "", "vorlix_gui: unknown argument: \nRun with --help for more information.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const run r = handle(c.arguments);
        EXPECT_EQ(r.exit_status, c.exit_status);
        if (c.out_starts.empty()) {
            EXPECT_EQ(r.out, "");
        } else {
            EXPECT_TRUE(r.out.starts_with(c.out_starts)) << r.out;
        }
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(command_line, help_names_the_keys) {
    const std::string help = handle({"--help"}).out;
    for (const char* key : {"Escape", "F5", "Ctrl+Q", "Ctrl+O", "Ctrl+S"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace vorlix_gui
