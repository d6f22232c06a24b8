// The program's end after a run that did not go through: the report that
// names the failed command, the hint on what to do, and a stop asked for by
// a signal, which turns the outputs off before the program exits with the
// shell's status for that signal. On a fake port; the stops are recorded as
// the signal handler records them.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "fake_port.hpp"
#include "interruption.hpp"
#include "program.hpp"
#include "vorlix/box_ports.hpp"

namespace vorlix::testing {
namespace {

using namespace std::chrono_literals;

const std::string io_error_text = "I/O error: the box sent an empty reply line or nothing within the read time-out";
const std::string part_set =
    "vorlix: hint: the box may hold only part of the setup; vorlix --off makes the socket dead\n";
const std::string not_dead = "vorlix: hint: the socket may not be dead; run vorlix --off again once the box answers\n";
const std::string no_box =
    "vorlix: hint: nothing on this port answered as the box does: is it the box's port (\"vorlix --list\" shows "
    "the attached boxes), and is the box powered?\n";

std::vector<std::string> twelve_gnd_run() {
    std::vector<std::string> args{"-p", "/dev/ttyACM0", "tube.cfg"};
    args.insert(args.end(), 12, "GND");
    return args;
}
const std::vector<std::string> off_run{"-p", "/dev/ttyACM0", "--off"};

class program_report : public ::testing::Test {
protected:
    std::shared_ptr<fake_box> box = std::make_shared<fake_box>();
    std::ostringstream out;
    std::ostringstream err;
    std::vector<port_info> ports{{"/dev/ttyACM0", VORLIX_VID, VORLIX_PID, "0042"}};
    int stop_while_listing = 0;  // a signal that comes while the boxes are listed

    program_report() { box->responder = healthy_reply; }

    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "vorlix");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        return run_program(static_cast<int>(argv.size()), argv.data(), fake_opener(box), out, err, [this] {
            if (stop_while_listing != 0) request_stop(stop_while_listing);
            return ports;
        });
    }

    // The box answers every command until `command`, which gets `reply`
    // (and, with a signal, a stop asked for while the box handles it).
    void at(const std::string& command, std::string reply, int signal = 0) {
        box->responder = [command, reply, signal](std::string_view received) {
            if (received != command) return healthy_reply(received);
            if (signal != 0) request_stop(signal);
            return reply;
        };
    }
};

struct failure_case {
    const char* what;
    std::vector<std::string> args;
    std::string failing;  // the command whose reply goes wrong
    std::string reply;
    std::string report;  // the whole error stream
};

void PrintTo(const failure_case& c, std::ostream* out) { *out << c.what; }

class failure_report : public program_report, public ::testing::WithParamInterface<failure_case> {};

// The commands of the safe-off: outputs disabled, reset, every pin on NC.
std::vector<std::string> dead_socket() {
    std::vector<std::string> commands{"sx! od", "sx! reset"};
    for (int pin = 1; pin <= 12; ++pin) commands.push_back("sx! " + std::to_string(pin) + " NC");
    return commands;
}

// Nothing of the run follows the failing command, but the safe-off where
// the report says the socket is dead.
TEST_P(failure_report, names_the_command_and_says_what_to_do) {
    const auto& c = GetParam();
    at(c.failing, c.reply);
    EXPECT_EQ(run(c.args), 1);
    EXPECT_EQ(err.str(), c.report);
    auto tail = std::vector<std::string>{c.failing};
    if (c.report.find("; the socket is dead") != std::string::npos) {
        const auto dead = dead_socket();
        tail.insert(tail.end(), dead.begin(), dead.end());
    }
    const auto commands = box->commands();
    ASSERT_GE(commands.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(commands.end() - static_cast<std::ptrdiff_t>(tail.size()), commands.end()),
              tail);
}

const std::string stray_after = "vorlix: error: the box sent an end marker no command asked for (after \"";
const std::string unmatched = "\"); its answers cannot be matched to the commands; the socket is dead\n";

INSTANTIATE_TEST_SUITE_P(
    runs, failure_report,
    ::testing::Values(
        failure_case{"pin_partway", twelve_gnd_run(), "sx! 3 GND", "",
                     "vorlix: \"sx! 3 GND\" failed: " + io_error_text + "\n" + part_set},
        // The outputs may still be on from before: the safe-off is tried too.
        failure_case{"first_command", twelve_gnd_run(), "sx! od", "",
                     "vorlix: \"sx! od\" failed: " + io_error_text +
                         "; the socket could not be made dead: " + io_error_text + "\n" + not_dead},
        failure_case{"grid_short_refused_without_marker", twelve_gnd_run(), "sgs! on", "ERR\r\n",
                     "vorlix: error: the box refused \"sgs! on\": ERR\n" + part_set},
        failure_case{"pin_refused", twelve_gnd_run(), "sx! 4 GND", "ERR bad argument\r\n!end sx!\r\n",
                     "vorlix: error: the box refused \"sx! 4 GND\": ERR bad argument\n" + part_set},
        failure_case{"marker_twice_then_the_next_command", twelve_gnd_run(), "sx! 4 GND", "!end sx!\r\n!end sx!\r\n",
                     stray_after + "sx! 4 GND" + unmatched},
        failure_case{"marker_twice_after_the_last_command", twelve_gnd_run(), "sx! oe", "!end sx!\r\n!end sx!\r\n",
                     stray_after + "sx! oe" + unmatched},
        failure_case{"off_with_a_stray_marker", off_run, "sx! 3 NC", "!end sx!\r\n!end sx!\r\n",
                     stray_after + "sx! 3 NC" + unmatched},
        failure_case{"output_enable_refused", twelve_gnd_run(), "sx! oe", "ERR bad argument\r\n!end sx!\r\n",
                     "vorlix: error: the box refused \"sx! oe\": ERR bad argument; the socket is dead\n"},
        failure_case{"off_partway", off_run, "sx! 7 NC", "",
                     "vorlix: \"sx! 7 NC\" failed: " + io_error_text + "\n" + not_dead},
        failure_case{
            "not_ascii", off_run, "sx! reset", "caf\xE9\r\n",
            "vorlix: \"sx! reset\" failed: decoding error: 'ascii' codec can't decode byte 0xe9 in position 3: "
            "ordinal not in range(128)\n" +
                not_dead}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(program_report, a_write_error_partway_gets_the_partway_hint_and_no_port_advice) {
    box->fail_write_at = 9;  // the lead-in of the fourth command, after id, od and reset
    EXPECT_EQ(run(twelve_gnd_run()), 1);
    EXPECT_EQ(err.str(), "vorlix: \"sgs! on\" failed: serial port error: Write timeout\n" + part_set);
}

TEST_F(program_report, a_device_that_does_not_identify_itself_is_asked_after) {
    box->responder = [](std::string_view) { return std::string(); };
    EXPECT_EQ(run(twelve_gnd_run()), 1);
    EXPECT_EQ(err.str(), "vorlix: runtime error: Errorneous vorlix response\n" + no_box);
    EXPECT_EQ(box->commands(), std::vector<std::string>{"id!"});
}

struct stop_case {
    const char* what;
    std::vector<std::string> args;
    std::string stopped_at;  // the box handles this command when the stop comes
    int signal;
    int status;
    std::vector<std::string> last_commands;  // the box's last commands, the od after the stop last
    std::string report;
};

void PrintTo(const stop_case& c, std::ostream* out) { *out << c.what; }

class stop_report : public program_report, public ::testing::WithParamInterface<stop_case> {};

TEST_P(stop_report, disables_the_outputs_at_the_next_command_and_exits_with_the_signals_status) {
    const auto& c = GetParam();
    at(c.stopped_at, healthy_reply(c.stopped_at), c.signal);
    EXPECT_EQ(run(c.args), c.status);
    auto sent = box->commands();
    ASSERT_GE(sent.size(), c.last_commands.size());
    EXPECT_EQ(std::vector<std::string>(sent.end() - static_cast<std::ptrdiff_t>(c.last_commands.size()), sent.end()),
              c.last_commands);
    EXPECT_EQ(err.str(), c.report);
    EXPECT_EQ(box->open_ports, 0);
    EXPECT_NE(out.str().find("rx==> !end sx!\nDisable outputs\nrx==> !end sx!\n"), std::string::npos) << out.str();
    EXPECT_EQ(requested_stop(), 0);  // nothing left over for a later run in this process
}

INSTANTIATE_TEST_SUITE_P(
    signals, stop_report,
    ::testing::Values(stop_case{"sigint_partway",
                                twelve_gnd_run(),
                                "sx! 4 GND",
                                interrupt_signal,
                                130,
                                {"sx! 3 GND", "sx! 4 GND", "sx! od"},
                                "vorlix: interrupted by " + signal_name(interrupt_signal) +
                                    " before \"sx! 5 GND\"; the outputs are disabled (od)\n" + part_set},
                      stop_case{"sigterm_at_the_first_command",
                                twelve_gnd_run(),
                                "sx! od",
                                terminate_signal,
                                143,
                                {"id!", "sx! od", "sx! od"},
                                "vorlix: interrupted by " + signal_name(terminate_signal) +
                                    " before \"sx! reset\"; the outputs are disabled (od)\n" + part_set},
                      stop_case{"sighup_after_the_last_command",
                                twelve_gnd_run(),
                                "sx! oe",
                                hang_up_signal,
                                129,
                                {"sx! 12 GND", "sx! oe", "sx! od"},
                                "vorlix: interrupted by " + signal_name(hang_up_signal) +
                                    " after the last command; the outputs are disabled (od)\n" + part_set},
                      stop_case{"sigint_during_off",
                                off_run,
                                "sx! reset",
                                interrupt_signal,
                                130,
                                {"sx! od", "sx! reset", "sx! od"},
                                "vorlix: interrupted by " + signal_name(interrupt_signal) +
                                    " before \"sx! 1 NC\"; the outputs are disabled (od)\n" + not_dead}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(program_report, a_stop_while_a_command_fails_reports_both) {
    at("sx! 5 GND", "", interrupt_signal);
    EXPECT_EQ(run(twelve_gnd_run()), 130);
    EXPECT_EQ(box->commands().back(), "sx! od");
    EXPECT_EQ(err.str(), "vorlix: \"sx! 5 GND\" failed: " + io_error_text + "\nvorlix: interrupted by " +
                             signal_name(interrupt_signal) + " during \"sx! 5 GND\"; the outputs are disabled (od)\n" +
                             part_set);
}

TEST_F(program_report, the_od_after_a_stop_waits_for_its_reply_only_briefly) {
    // A box that goes silent with the stop; its reads would wait 3 s each.
    box->silence = 3s;
    box->responder = [](std::string_view received) {
        if (received == "sx! 2 GND") request_stop(interrupt_signal);
        return requested_stop() != 0 && received == "sx! od" ? std::string() : healthy_reply(received);
    };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run(twelve_gnd_run()), 130);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_LT(took, 2500ms);
    EXPECT_EQ(err.str(), "vorlix: interrupted by " + signal_name(interrupt_signal) +
                             " before \"sx! 3 GND\"; disabling the outputs (od) failed: " + io_error_text + "\n" +
                             part_set);
}

TEST_F(program_report, a_stop_before_the_box_is_reached_opens_no_port) {
    stop_while_listing = interrupt_signal;
    auto args = twelve_gnd_run();
    args[0] = "-s";
    args[1] = "0042";
    EXPECT_EQ(run(args), 130);
    EXPECT_TRUE(box->opened_names.empty());
    EXPECT_EQ(err.str(), "vorlix: interrupted by " + signal_name(interrupt_signal) + "; the box was not switched\n");
}

}  // namespace
}  // namespace vorlix::testing
