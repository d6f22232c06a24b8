// The vorlix program, run as a child process against the box simulator;
// built for Wine, the Windows program through a COM port (tool_under_test.hpp).

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "tool_under_test.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using e2e::run_tool;
using e2e::tool_name;
using e2e::tool_on_wine;
using e2e::tool_port;
using sim::box_events;
using sim::box_options;
using sim::box_simulator;
using sim::relay_state;
using sim::source;

// Command-line names in mixed case, and what the box must end up with.
const std::vector<std::string> assignment{"HV1",  "hv2", "NEGV", "heater1", "HEATER2", "gnd",
                                          "NULL", "Hv1", "negv", "Heater2", "GND",     "null"};
const std::vector<std::string> box_names{"HV1", "HV2", "NV1", "HTR1", "HTR2", "GND",
                                         "NC",  "HV1", "NV1", "HTR2", "GND",  "NC"};

relay_state assigned_state() {
    relay_state state;
    const source order[] = {source::hv1, source::hv2, source::nv1, source::htr1, source::htr2, source::gnd,
                            source::nc,  source::hv1, source::nv1, source::htr2, source::gnd,  source::nc};
    for (std::size_t i = 0; i < state.pins.size(); ++i) state.pins[i] = order[i];
    state.output_enabled = true;
    state.grid_short = true;
    return state;
}

std::vector<std::string> tool_arguments(const std::string& port, std::vector<std::string> pins = assignment) {
    std::vector<std::string> arguments{"-p", port, "tube.cfg"};
    arguments.insert(arguments.end(), pins.begin(), pins.end());
    return arguments;
}

std::string frame(const std::string& text) { return "\x01\x01" + text + "\r"; }

std::size_t line_count(const std::string& text) {
    std::size_t lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

// Whatever the tool wrote has reached the box before the check.
void settle() { std::this_thread::sleep_for(100ms); }

TEST(vorlix_tool_on_simulator, sets_all_twelve_pins_with_the_exact_wire_bytes_and_transcript) {
    box_options options;
    options.serial_number = "512";
    options.firmware = "1.7";
    options.bootloader = false;
    box_simulator box(options);
    tool_port port(box.port_name());

    auto run = run_tool(tool_arguments(port.name()));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(box.state(), assigned_state()) << sim::describe(box.state());

    std::string wire = frame("id!") + frame("sx! od") + frame("sx! reset") + frame("sgs! on");
    for (std::size_t pin = 1; pin <= box_names.size(); ++pin)
        wire += frame("sx! " + std::to_string(pin) + " " + box_names[pin - 1]);
    wire += frame("sx! oe");
    EXPECT_EQ(box.received(), wire);

    std::string transcript = "Connecting to vorlix at  " + port.name() +
                             "\n!SN: 512\n!FW: 1.7\n!BL: false\n!end id!\n"
                             "Disable outputs\nrx==> !end sx!\n"
                             "Reset crossbar\nrx==> !end sx!\n"
                             "Short the leakage resistor on NEGV\n!end sgs!\n";
    for (int i = 0; i < 13; ++i) transcript += "rx==> !end sx!\n";
    EXPECT_EQ(run.out, transcript);
}

TEST(vorlix_tool_on_simulator, runs_one_after_another_share_the_box) {
    box_simulator box;
    tool_port port(box.port_name());
    auto first = run_tool(tool_arguments(port.name()));
    std::vector<std::string> all_ground(12, "GND");
    auto second = run_tool(tool_arguments(port.name(), all_ground));
    EXPECT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(second.exit_status, 0) << second.err;
    relay_state grounded;
    grounded.pins.fill(source::gnd);
    grounded.output_enabled = true;
    grounded.grid_short = true;
    EXPECT_EQ(box.state(), grounded);
    EXPECT_EQ(box.commands().size(), 34u);
}

TEST(vorlix_tool_on_simulator, missing_port_exits_1_naming_the_error) {
    // Under Wine: a COM port that the prefix has no device for.
    const std::string port = tool_on_wine ? "COM255" : "/dev/pts/vorlix-no-such-port";
    auto run = run_tool(tool_arguments(port));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_EQ(run.out, "Connecting to vorlix at  " + port + "\nError connecting to " + port + "\n");
    // The report, then what to do about it.
    EXPECT_EQ(line_count(run.err), 2u) << run.err;
    EXPECT_NE(run.err.find(port), std::string::npos) << run.err;
    if (!tool_on_wine) {
        EXPECT_NE(run.err.find(std::strerror(ENOENT)), std::string::npos) << run.err;
    }
    EXPECT_NE(
        run.err.find("\n" + tool_name + ": hint: there is no such port; \"vorlix --list\" shows the attached boxes\n"),
        std::string::npos)
        << run.err;
}

TEST(vorlix_tool_on_simulator, port_in_use_exits_1_and_sends_nothing) {
    if (tool_on_wine) GTEST_SKIP() << "Wine does not keep a second program off an open COM port";
    box_simulator box;
    auto holder = open_serial_port(box.port_name(), port_settings{});
    tool_port port(box.port_name());
    auto run = run_tool(tool_arguments(port.name()));
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.out.find("Error connecting to " + port.name() + "\n"), std::string::npos) << run.out;
    EXPECT_EQ(line_count(run.err), 2u) << run.err;
    EXPECT_NE(run.err.find("\n" + tool_name +
                           ": hint: another program has the box open; close it (vorlix_gui, say) and try again\n"),
              std::string::npos)
        << run.err;
    settle();
    EXPECT_EQ(box.received(), "");
}

TEST(vorlix_tool_on_simulator, rejected_pin_name_exits_2_and_sends_nothing) {
    box_simulator box;
    auto pins = assignment;
    pins[3] = "NV1";  // the box's own name is no command-line name
    pins[6] = "bogus";
    tool_port port(box.port_name());
    auto run = run_tool(tool_arguments(port.name(), pins));
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.out,
              "Unknow pin name assignment for pin4: NV1\n"
              " Pin name must be in {HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}\n");
    settle();
    EXPECT_EQ(box.received(), "");
}

// A box that fails part-way through a run.
struct box_fault_case {
    const char* what;
    std::function<void(box_options&)> fault;
    std::chrono::milliseconds at_least;  // the read time-out it waits out first
    std::chrono::milliseconds at_most;
    // The first error line after "vorlix: ", or its start where the
    // system's own text follows.
    std::string error;
    bool error_goes_on;
    std::string hint;               // the second line, after "vorlix: hint: "
    std::vector<std::string> sent;  // the commands the box had; empty: not checked
    std::function<void(const box_simulator&)> box_after = [](const box_simulator&) {};
};

void PrintTo(const box_fault_case& c, std::ostream* out) { *out << c.what; }

const std::string part_set_hint = "the box may hold only part of the setup; vorlix --off makes the socket dead\n";

class tool_on_failing_box : public ::testing::TestWithParam<box_fault_case> {};

TEST_P(tool_on_failing_box, exits_1_in_bounded_time_says_what_failed_and_sends_no_more) {
    const auto& c = GetParam();
    box_options options;
    c.fault(options);
    box_simulator box(options);
    tool_port port(box.port_name());
    auto run = run_tool(tool_arguments(port.name()));
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_GE(run.elapsed, c.at_least);
    EXPECT_LE(run.elapsed, c.at_most);
    const auto hint = tool_name + ": hint: " + c.hint;
    if (c.error_goes_on) {
        EXPECT_EQ(run.err.rfind(tool_name + ": " + c.error, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\n" + hint), std::string::npos) << run.err;
        EXPECT_EQ(line_count(run.err), 2u) << run.err;
    } else {
        EXPECT_EQ(run.err, tool_name + ": " + c.error + hint);
    }
    settle();
    if (!c.sent.empty()) {
        EXPECT_EQ(box.commands(), c.sent);
    }
    c.box_after(box);
}

INSTANTIATE_TEST_SUITE_P(
    boxes, tool_on_failing_box,
    ::testing::Values(
        box_fault_case{"silent_box_after_the_read_time_out",
                       [](box_options& o) { o.silent_after = 0; },
                       2500ms,
                       6s,
                       "runtime error: Errorneous vorlix response\n",
                       false,
                       "nothing on this port answered as the box does: is it the box's port (\"vorlix --list\" shows "
                       "the attached boxes), and is the box powered?\n",
                       {"id!"}},
        box_fault_case{"hang_up_mid_run_without_hanging",
                       [](box_options& o) { o.hang_up_after = 5; },
                       0ms,
                       6s,
                       "\"sx! 2 HV2\" failed: serial port error: ",
                       true,
                       part_set_hint,
                       {},
                       [](const box_simulator& box) { EXPECT_TRUE(box.hung_up()); }},
        box_fault_case{"box_silent_after_some_commands",
                       // answers the identification, od, reset, grid short and pin 1
                       [](box_options& o) { o.silent_after = 5; },
                       2500ms,
                       6s,
                       "\"sx! 2 HV2\" failed: I/O error: the box sent an empty reply line or nothing within the read "
                       "time-out\n",
                       false,
                       part_set_hint,
                       {"id!", "sx! od", "sx! reset", "sgs! on", "sx! 1 HV1", "sx! 2 HV2"},
                       [](const box_simulator& box) {
                           EXPECT_EQ(box.state().pins[0], source::hv1);
                           EXPECT_EQ(box.state().pins[1], source::nc);
                       }},
        box_fault_case{"reply_that_never_ends_at_the_reply_bound",
                       // the reply to the grid-short command
                       [](box_options& o) { o.endless_after = 3; },
                       0ms,
                       15s,
                       "\"sgs! on\" failed: runtime error: the reply to \"sgs! on\" did not end with \"!end sgs!\" "
                       "within 10 s\n",
                       false,
                       part_set_hint,
                       {"id!", "sx! od", "sx! reset", "sgs! on"}}),
    [](const auto& info) { return std::string(info.param.what); });

// The state the box was in after each command it handled, in order.
class state_log {
public:
    box_events events() {
        box_events events;
        events.command_handled = [this](const sim::response& reply) {
            std::lock_guard lock(mutex_);
            states_.push_back(reply);
        };
        return events;
    }
    std::vector<sim::response> since(std::size_t first) const {
        std::lock_guard lock(mutex_);
        return {states_.begin() + static_cast<std::ptrdiff_t>(std::min(first, states_.size())), states_.end()};
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return states_.size();
    }

private:
    mutable std::mutex mutex_;
    std::vector<sim::response> states_;
};

struct live_outputs_case {
    const char* what;
    bool reset_keeps_outputs;  // a box whose reset leaves the outputs as they are
    bool no_enable;
};

void PrintTo(const live_outputs_case& c, std::ostream* out) { *out << c.what; }

class tool_over_live_outputs : public ::testing::TestWithParam<live_outputs_case> {};

// The box is left enabled by one run; the next one must switch no relay
// while the outputs are on, whatever the box's reset does to them.
TEST_P(tool_over_live_outputs, moves_no_relay_while_the_outputs_are_enabled) {
    const auto& c = GetParam();
    state_log log;
    box_options options;
    options.reset_keeps_outputs = c.reset_keeps_outputs;
    box_simulator box(options, log.events());
    tool_port port(box.port_name());
    auto first = run_tool(tool_arguments(port.name(), std::vector<std::string>(12, "GND")));
    ASSERT_EQ(first.exit_status, 0) << first.err;
    ASSERT_TRUE(box.state().output_enabled);

    const auto before = log.size();
    auto arguments = tool_arguments(port.name());
    if (c.no_enable) arguments.insert(arguments.begin(), "--no-enable");
    auto run = run_tool(arguments);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    settle();

    auto handled = log.since(before);
    ASSERT_FALSE(handled.empty());
    relay_state previous = log.since(before - 1).front().state;
    for (const auto& reply : handled) {
        const bool relays_moved = reply.state.pins != previous.pins || reply.state.grid_short != previous.grid_short;
        EXPECT_FALSE(relays_moved && previous.output_enabled)
            << "\"" << reply.command << "\" switched relays with the outputs on: " << sim::describe(reply.state);
        previous = reply.state;
    }
    auto expected = assigned_state();
    expected.output_enabled = !c.no_enable;
    EXPECT_EQ(box.state(), expected) << sim::describe(box.state());
}

INSTANTIATE_TEST_SUITE_P(boxes, tool_over_live_outputs,
                         ::testing::Values(live_outputs_case{"reset_disables_outputs", false, false},
                                           live_outputs_case{"reset_disables_outputs_no_enable", false, true},
                                           live_outputs_case{"reset_keeps_outputs", true, false},
                                           live_outputs_case{"reset_keeps_outputs_no_enable", true, true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vorlix
