// The vorlix program's argument forms, as a shell hands them over.

#include <gtest/gtest.h>

#include <cstring>

#include "child_process.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using sim::box_simulator;
using testing::run_program;

const std::string tool = VORLIX_TOOL_PATH;

struct argument_case {
    const char* what;
    std::vector<std::string> args;
    int exit_status;
    std::string out;
};

class tool_argument_run : public ::testing::TestWithParam<argument_case> {};

TEST_P(tool_argument_run, ends_as_users_expect) {
    auto run = run_program(tool, GetParam().args);
    EXPECT_EQ(run.exit_status, GetParam().exit_status) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(args, tool_argument_run,
                         ::testing::Values(argument_case{"version_before_a_bare_port", {"-v", "-p"}, 0, "vorlix 0.2\n"},
                                           argument_case{"list_with_a_value", {"--list=1"}, 2, ""},
                                           argument_case{"list_with_a_port", {"-l", "-p", "/dev/null"}, 2, ""},
                                           argument_case{"port_value_is_an_option",
                                                         {"-p", "--", "f", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                                                          "10", "11", "12"},
                                                         2,
                                                         ""}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(tool_argument_run, port_given_with_equals_sign_sets_the_box) {
    box_simulator box;
    std::vector<std::string> args{"--port=" + box.port_name(), "tube.cfg"};
    for (int pin = 1; pin <= 12; ++pin) args.emplace_back("gnd");
    auto run = run_program(tool, args);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.out.rfind("Connecting to vorlix at  " + box.port_name() + "\n", 0), 0u) << run.out;
}

// The tool with its standard output on a full disk.
testing::run_result run_into_full_disk(const std::vector<std::string>& args) {
    std::vector<std::string> words{"-c", "exec \"$0\" \"$@\" > /dev/full", tool};
    words.insert(words.end(), args.begin(), args.end());
    return run_program("/bin/sh", words);
}

const std::string output_lost =
    "vorlix: error: could not write standard output: " + std::string(std::strerror(ENOSPC)) + "\n";

TEST(tool_argument_run, output_that_cannot_be_written_fails_the_run_after_the_box_is_set) {
    box_simulator box;
    std::vector<std::string> args{"-p", box.port_name(), "tube.cfg"};
    args.insert(args.end(), 12, "GND");
    auto run = run_into_full_disk(args);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.err, output_lost);
    EXPECT_EQ(box.commands().size(), 17u);
    EXPECT_TRUE(box.state().output_enabled);

    auto version = run_into_full_disk({"--version"});
    EXPECT_EQ(version.exit_status, 1);
    EXPECT_EQ(version.err, output_lost);
}

// Outside a warm-up, a pipe without reader is a write that fails, as on a
// full disk: the box set all the same.
TEST(tool_argument_run, output_whose_reader_is_gone_fails_the_run_after_the_box_is_set) {
    // Slow replies keep the run going until the reader is gone: a fast run
    // could write all its lines into the pipe first.
    sim::box_options slow;
    slow.reply_delay = std::chrono::milliseconds(20);
    box_simulator box(slow);
    std::vector<std::string> args{"-p", box.port_name(), "tube.cfg"};
    args.insert(args.end(), 12, "GND");
    testing::child_process run(tool, args);
    run.close_output();
    const int status = run.wait(std::chrono::seconds(10));
    const auto report = run.error_output();
    EXPECT_EQ(status, 1) << report;
    EXPECT_EQ(report, "vorlix: error: could not write standard output: " + std::string(std::strerror(EPIPE)) + "\n");
    EXPECT_EQ(box.commands().size(), 17u);
    EXPECT_TRUE(box.state().output_enabled);
}

}  // namespace
}  // namespace vorlix
