// The vorlix-sim program as a person or a script uses it: start it, read
// the port from its first line, run the tool, read the box's state, stop it.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "child_process.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using testing::child_process;
using testing::run_program;

const std::string simulator = VORLIX_SIM_PATH;
const std::string tool = VORLIX_TOOL_PATH;

std::string port_from(const std::optional<std::string>& first_line) {
    EXPECT_TRUE(first_line.has_value());
    std::smatch match;
    static const std::regex port_line("port: (/dev/pts/[0-9]+)");
    if (!first_line || !std::regex_match(*first_line, match, port_line)) {
        ADD_FAILURE() << "first line: " << first_line.value_or("(none)");
        return {};
    }
    return match[1];
}

TEST(vorlix_sim_program, shows_the_state_after_a_tool_run_and_exits_0_on_a_signal) {
    auto link = std::filesystem::temp_directory_path() / ("vorlix-sim-demo-" + std::to_string(::getpid()));
    child_process box(simulator, {"--serial", "512", "--link", link.string()});
    std::string port = port_from(box.read_line(5s));
    ASSERT_FALSE(port.empty());
    EXPECT_EQ(box.read_line(1s), "link: " + link.string());
    EXPECT_EQ(std::filesystem::read_symlink(link), port);

    auto run = run_program(tool, {"-p", link.string(), "6SN7.cfg", "NEGV", "HV1", "GND", "NEGV", "HV2", "GND",
                                  "HEATER1", "HEATER2", "NULL", "null", "hv1", "Heater1"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::vector<std::string> lines;
    for (int i = 0; i < 17; ++i) lines.push_back(box.read_line(2s).value_or("(none)"));
    EXPECT_EQ(lines.front(),
              "after \"id!\": pins: 1=NC 2=NC 3=NC 4=NC 5=NC 6=NC 7=NC 8=NC 9=NC 10=NC 11=NC 12=NC | "
              "output: disabled | grid short: off");
    EXPECT_EQ(lines.back(),
              "after \"sx! oe\": pins: 1=NV1 2=HV1 3=GND 4=NV1 5=HV2 6=GND 7=HTR1 8=HTR2 9=NC 10=NC 11=HV1 "
              "12=HTR1 | output: enabled | grid short: on");

    box.send_signal(SIGTERM);
    EXPECT_EQ(box.wait(3s), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

class vorlix_sim_stopped : public ::testing::TestWithParam<int> {};

TEST_P(vorlix_sim_stopped, closes_the_port_and_removes_its_link) {
    auto link = std::filesystem::temp_directory_path() / ("vorlix-sim-stop-" + std::to_string(::getpid()));
    child_process box(simulator, {"--link", link.string()});
    ASSERT_FALSE(port_from(box.read_line(5s)).empty());
    ASSERT_EQ(box.read_line(1s), "link: " + link.string());
    box.send_signal(GetParam());
    EXPECT_EQ(box.wait(3s), 0);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(signals, vorlix_sim_stopped, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(::sigabbrev_np(info.param)); });

TEST(vorlix_sim_program, hang_up_fault_ends_the_program_by_itself) {
    child_process box(simulator, {"--hang-up-after", "0"});
    std::string port = port_from(box.read_line(5s));
    ASSERT_FALSE(port.empty());
    auto run = run_program(tool, {"-p", port, "t.cfg", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND",
                                  "GND", "GND", "GND"});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(box.read_line(2s).value_or("").rfind("after \"id!\" (hanging up): ", 0), 0u);
    EXPECT_EQ(box.read_line(2s), "hung up");
    EXPECT_EQ(box.wait(3s), 0);
}

TEST(vorlix_sim_program, usage_errors_exit_2) {
    EXPECT_EQ(run_program(simulator, {"--silent", "--silent-after", "1"}).exit_status, 2);
    EXPECT_EQ(run_program(simulator, {"--bootloader", "maybe"}).exit_status, 2);
    EXPECT_EQ(run_program(simulator, {"--help"}).exit_status, 0);
}

}  // namespace
}  // namespace vorlix
