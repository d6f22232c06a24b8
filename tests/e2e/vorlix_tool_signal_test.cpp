// The vorlix program stopped by a signal in the middle of a run against a
// slowed box simulator: it turns the outputs off with the next command,
// gives the port back (its exclusive use too, although another program
// keeps the terminal open) and exits with the shell's status for the signal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "child_process.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

const std::string tool = VORLIX_TOOL_PATH;

std::string frame(const std::string& text) { return "\x01\x01" + text + "\r"; }

// Whether the terminal refuses new opens (but root's).
bool exclusive_mode(const std::string& device) {
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return true;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return !asked || exclusive != 0;
}

struct signal_case {
    const char* what;
    int signal;
    int status;
    const char* name;
};

void PrintTo(const signal_case& c, std::ostream* out) { *out << c.what; }

class tool_stopped_by_a_signal : public ::testing::TestWithParam<signal_case> {};

TEST_P(tool_stopped_by_a_signal, disables_the_outputs_gives_the_port_back_and_exits_with_the_signals_status) {
    const auto& c = GetParam();
    sim::box_options options;
    options.reply_delay = 150ms;
    // The simulator keeps the terminal open as well, as a second program would.
    sim::box_simulator box(options);
    std::vector<std::string> arguments{"-p", box.port_name(), "tube.cfg"};
    arguments.insert(arguments.end(), 12, "HV1");
    testing::child_process run(tool, arguments);

    ASSERT_TRUE(box.wait_for_commands(6, 10s));  // the identification, od, reset, grid short, two pins
    run.send_signal(c.signal);
    EXPECT_EQ(run.wait(10s), c.status);
    const auto report = run.error_output();
    EXPECT_EQ(report.rfind(std::string("vorlix: interrupted by ") + c.name + " before \"sx! ", 0), 0u) << report;
    EXPECT_NE(report.find("; the outputs are disabled (od)\nvorlix: hint: "), std::string::npos) << report;

    const auto commands = box.commands();
    ASSERT_GE(commands.size(), 7u);
    EXPECT_LT(commands.size(), 17u) << "the run went on to its end";
    EXPECT_EQ(commands.back(), "sx! od");
    const auto wire = box.received();
    EXPECT_EQ(wire.substr(wire.size() - frame("sx! od").size()), frame("sx! od"));
    EXPECT_FALSE(box.state().output_enabled);
    EXPECT_FALSE(exclusive_mode(box.port_name()));
}

INSTANTIATE_TEST_SUITE_P(signals, tool_stopped_by_a_signal,
                         ::testing::Values(signal_case{"interrupt", SIGINT, 130, "SIGINT"},
                                           signal_case{"terminate", SIGTERM, 143, "SIGTERM"},
                                           signal_case{"hang_up", SIGHUP, 129, "SIGHUP"},
                                           signal_case{"quit", SIGQUIT, 131, "SIGQUIT"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(tool_stopped_by_a_signal, a_box_gone_silent_holds_the_stop_only_briefly) {
    sim::box_options options;
    options.silent_after = 4;  // the identification, od, reset, grid short; then nothing more
    sim::box_simulator box(options);
    std::vector<std::string> arguments{"-p", box.port_name(), "tube.cfg"};
    arguments.insert(arguments.end(), 12, "GND");
    testing::child_process run(tool, arguments);

    ASSERT_TRUE(box.wait_for_commands(5, 10s));  // pin 1 waits for its reply
    const auto stopped = std::chrono::steady_clock::now();
    run.send_signal(SIGINT);
    EXPECT_EQ(run.wait(10s), 130);
    // What is left of pin 1's read time-out, then the short wait for od.
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 5s);
    EXPECT_EQ(box.commands().back(), "sx! od");
    const auto report = run.error_output();
    EXPECT_NE(report.find("vorlix: interrupted by SIGINT during \"sx! 1 GND\"; disabling the outputs (od) failed: "),
              std::string::npos)
        << report;
    EXPECT_FALSE(exclusive_mode(box.port_name()));
}

}  // namespace
}  // namespace vorlix
