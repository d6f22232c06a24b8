// What only the Windows program has: its name as Windows users know it,
// and lines ended the Windows way.

#include <gtest/gtest.h>

#include <filesystem>

#include "tool_under_test.hpp"
#include "vorlix_sim/box_simulator.hpp"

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

TEST(windows_program, a_port_below_com10_works_as_well_as_the_higher_ones) {
    sim::box_simulator box;
    tool_port port(box.port_name(), 1);
    ASSERT_EQ(port.name().size(), 4u) << port.name();  // COM1 to COM9
    std::vector<std::string> arguments{"-p", port.name(), "tube.cfg"};
    for (int pin = 1; pin <= 12; ++pin) arguments.emplace_back("GND");
    auto run = run_tool(arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Connecting to vorlix at  " + port.name() + "\n", 0), 0u) << run.out;
    sim::relay_state grounded;
    grounded.pins.fill(sim::source::gnd);
    grounded.output_enabled = true;
    grounded.grid_short = true;
    EXPECT_EQ(box.state(), grounded) << sim::describe(box.state());
}

}  // namespace
}  // namespace vorlix::e2e
