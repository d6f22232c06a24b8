// What only the Windows program has: its name as Windows users know it,
// and lines ended the Windows way.

#include <gtest/gtest.h>

#include <filesystem>

#include "tool_under_test.hpp"

namespace vorlix::e2e {
namespace {

const std::string harness = VORLIX_WINE_HARNESS;

TEST(windows_program, version_names_the_program_file_however_it_is_started) {
    auto by_path = run_tool({"--version"});
    EXPECT_EQ(by_path.exit_status, 0) << by_path.err;
    EXPECT_EQ(by_path.out, "vorlix.exe 0.2\n");

    // Typed as "vorlix" in a console, the way the name comes without ".exe".
    std::filesystem::current_path(std::filesystem::path(VORLIX_WINDOWS_TOOL_EXE).parent_path());
    auto typed = run_program(harness, {"run", "cmd", "/c", "vorlix", "--version"});
    EXPECT_EQ(typed.exit_status, 0) << typed.err;
    EXPECT_EQ(unix_lines(typed.out), "vorlix.exe 0.2\n");
}

TEST(windows_program, usage_errors_name_the_program_file_and_end_lines_with_cr_lf) {
    auto run = run_program(tool_program, {"-p", "COM3"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err.rfind("usage: vorlix.exe ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\r\n"), std::string::npos) << run.err;
    EXPECT_EQ(unix_lines(run.err).find("<bare line feed>"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vorlix::e2e
