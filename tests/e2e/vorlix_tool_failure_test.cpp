// The vorlix program against a box whose answers go wrong while the outputs
// may be on: the run fails, and the socket is made dead before it ends.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "child_process.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

namespace fs = std::filesystem;

const std::string tool = VORLIX_TOOL_PATH;

bool is_dead(const sim::relay_state& state) {
    if (state.output_enabled) return false;
    for (auto pin : state.pins)
        if (pin != sim::source::nc) return false;
    return true;
}

// The user's own tube folder empty, so that the library is the shipped one.
class tool_failure : public ::testing::Test {
protected:
    fs::path data_home = fs::temp_directory_path() / ("vorlix-tool-failure-" + std::to_string(::getpid()));

    tool_failure() {
        fs::create_directories(data_home / "vorlix" / "tubes");
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    }
    ~tool_failure() override { fs::remove_all(data_home); }
};

// Every reply's marker twice, a line's time apart, and commands lost: each
// lost command's answer would be the marker before it.
TEST_F(tool_failure, markers_sent_twice_with_commands_lost_fail_the_run_and_kill_the_socket) {
    sim::box_options options;
    options.lines_after_end = {"!end sx!"};
    options.reply_delay = 60ms;
    options.delay_each_line = true;
    sim::random_fault_options faults;
    faults.seed = 6;
    faults.rate = 0.08;
    faults.kinds = {sim::fault_kind::lost_command};
    options.random_faults = faults;
    sim::box_simulator box(options);
    const auto run = testing::run_program(tool, {"-p", box.port_name(), "--tube", "EL34"}, 60s);
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_EQ(run.err.rfind("vorlix: error: the box sent an end marker no command asked for (after \"", 0), 0u)
        << run.err;
    EXPECT_TRUE(run.err.ends_with("\"); its answers cannot be matched to the commands; the socket is dead\n"))
        << run.err;
    EXPECT_TRUE(is_dead(box.state())) << sim::describe(box.state());
}

// The od of a warm-up's second stage lost: the heaters were on with the
// outputs enabled.
TEST_F(tool_failure, a_lost_output_disable_after_the_warm_up_kills_the_socket) {
    constexpr unsigned second_stage_od = 17;  // after the identification and the first stage's 16
    sim::box_options options;
    options.lost_commands = {second_stage_od};
    sim::box_simulator box(options);
    const auto run = testing::run_program(tool, {"-p", box.port_name(), "--tube", "EL34", "--warm-up", "1"}, 30s);
    EXPECT_EQ(run.exit_status, 1) << run.out;
    EXPECT_NE(run.err.find("vorlix: \"sx! od\" failed: I/O error: the box sent an empty reply line or nothing within "
                           "the read time-out; the socket is dead\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("hint:"), std::string::npos) << run.err;
    EXPECT_TRUE(is_dead(box.state())) << sim::describe(box.state());
}

// The simulator's answer to an argument it does not take.
TEST_F(tool_failure, a_refused_command_names_the_command_and_the_box_line) {
    sim::box_options options;
    options.lines_before_end = {"ERR bad argument"};
    sim::box_simulator box(options);
    const auto run = testing::run_program(tool, {"-p", box.port_name(), "--tube", "EL34"}, 30s);
    EXPECT_EQ(run.exit_status, 1) << run.out;
    // The first command is od: the outputs may still be on from before.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "vorlix: error: the box refused \"sx! od\": ERR bad argument; the socket could not be made dead: the "
              "box refused \"sx! od\": ERR bad argument")
        << run.err;
}

}  // namespace
}  // namespace vorlix
