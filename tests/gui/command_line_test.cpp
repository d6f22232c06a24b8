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
    window_options options;
};

run handle(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "vorlix_gui");
    std::ostringstream out, err;
    window_options options;
    auto status = handle_command_line(static_cast<int>(arguments.size()), arguments.data(), out, err, options);
    return {status, out.str(), err.str(), options};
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
        {{"--help"}, 0, "Usage: vorlix_gui [-h | --help] [-v | --version] [--scale auto|FACTOR]\n", ""},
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

TEST(command_line, scale_takes_auto_or_a_factor_and_opens_the_window) {
    struct scale_case {
        std::vector<const char*> arguments;
        std::optional<window_scale> scale;
    };
    const std::vector<scale_case> cases = {
        {{}, std::nullopt},
        {{"--scale", "auto"}, window_scale{true, 1.0}},
        {{"--scale=2"}, window_scale{false, 2.0}},
        {{"--scale", "1.25"}, window_scale{false, 1.25}},
        {{"--scale", "0.5"}, window_scale{false, 0.5}},
        {{"--scale", "4"}, window_scale{false, 4.0}},
        {{"--scale", "2", "--scale", "auto"}, window_scale{true, 1.0}},  // the last one counts
    };
    for (const auto& c : cases) {
        const run r = handle(c.arguments);
        EXPECT_EQ(r.exit_status, std::nullopt);
        EXPECT_EQ(r.options.scale, c.scale) << (c.arguments.empty() ? "" : c.arguments.back());
        EXPECT_EQ(r.err, "");
    }
}

TEST(command_line, a_scale_that_is_none_is_a_usage_error) {
    const std::string hint = "Run with --help for more information.\n";
    struct error_case {
        std::vector<const char*> arguments;
        std::string err;
    };
    const std::vector<error_case> cases = {
        {{"--scale"}, "vorlix_gui: --scale needs a value: auto or a factor\n" + hint},
        {{"--scale", "big"}, "vorlix_gui: --scale takes auto or a factor from 0.5 to 4, not: big\n" + hint},
        {{"--scale=0.4"}, "vorlix_gui: --scale takes auto or a factor from 0.5 to 4, not: 0.4\n" + hint},
        {{"--scale", "4.5"}, "vorlix_gui: --scale takes auto or a factor from 0.5 to 4, not: 4.5\n" + hint},
        {{"--scale", "2x"}, "vorlix_gui: --scale takes auto or a factor from 0.5 to 4, not: 2x\n" + hint},
        {{"--scale", "nan"}, "vorlix_gui: --scale takes auto or a factor from 0.5 to 4, not: nan\n" + hint},
        {{"--scale="}, "vorlix_gui: --scale takes auto or a factor from 0.5 to 4, not: \n" + hint},
        {{"--scale", "AUTO"}, "vorlix_gui: --scale takes auto or a factor from 0.5 to 4, not: AUTO\n" + hint},
        {{"--scales", "2"}, "vorlix_gui: unknown argument: --scales\n" + hint},
    };
    for (const auto& c : cases) {
        const run r = handle(c.arguments);
        EXPECT_EQ(r.exit_status, 2) << c.arguments.back();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(command_line, help_names_the_keys) {
    const std::string help = handle({"--help"}).out;
    for (const char* key : {"Escape", "F5", "Ctrl+Q", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "Ctrl+T"})
        EXPECT_NE(help.find(key), std::string::npos) << key;
}

}  // namespace
}  // namespace vorlix_gui
