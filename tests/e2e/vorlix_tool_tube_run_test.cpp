// The vorlix program with the tube library against the box simulator:
// --tube sends what the same twelve pins typed send, unknown names and
// refused wirings send nothing, --check and --tubes need no box, and a
// warm-up puts the heaters on alone first.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "child_process.hpp"
#include "tube_cases.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using e2e::dead_socket_commands;
using e2e::first_stage_commands;
using e2e::frame;
using sim::box_simulator;
using testing::run_program;

namespace fs = std::filesystem;

const std::string tool = VORLIX_TOOL_PATH;

// The user's own tube folder, empty unless a test puts a file there, so
// that the library is the shipped one alone.
class tube_run : public ::testing::Test {
protected:
    fs::path data_home = fs::temp_directory_path() / ("vorlix-tube-run-" + std::to_string(::getpid()));
    fs::path user_tubes = data_home / "vorlix" / "tubes";

    tube_run() {
        fs::create_directories(user_tubes);
        ::setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    }
    ~tube_run() override { fs::remove_all(data_home); }

    // The wire of a run, and its result.
    const e2e::box_run on_box = [](const std::vector<std::string>& args) {
        box_simulator box;
        std::vector<std::string> with_port{"-p", box.port_name()};
        with_port.insert(with_port.end(), args.begin(), args.end());
        auto run = run_program(tool, with_port);
        std::this_thread::sleep_for(50ms);
        return std::pair{run, box.received()};
    };
};

class tube_by_name : public tube_run, public ::testing::WithParamInterface<e2e::tube_case> {};

TEST_P(tube_by_name, sends_exactly_what_its_twelve_pins_typed_send) {
    e2e::expect_tube_sends_what_its_typed_pins_send(on_box, GetParam());
}

INSTANTIATE_TEST_SUITE_P(library, tube_by_name, ::testing::ValuesIn(e2e::library_tube_cases),
                         [](const auto& info) { return e2e::tube_case_name(info.param); });

TEST_F(tube_run, an_unknown_name_sends_nothing_and_names_the_nearest) {
    e2e::expect_an_unknown_tube_sends_nothing_and_names_the_nearest(on_box, "vorlix");
}

TEST_F(tube_run, a_users_file_that_breaks_the_rules_sends_nothing) {
    e2e::write_tube_breaking_the_rules(user_tubes / "12AX7-BAD.toml");
    e2e::expect_the_tube_breaking_the_rules_sends_nothing(on_box, "vorlix", (user_tubes / "12AX7-BAD.toml").string());
}

// The 12AX7 with HV1 across its heater pins 4 and 5, as a file of the
// user's that also answers to the shipped type's name.
const std::string heater_on_hv =
    "tube = \"MINE\"\naliases = [\"12ax7\"]\nbase = \"noval\"\n[pins]\n4 = \"HV1\"\n"
    "5 = \"GND\"\n[roles]\n4 = \"heater\"\n5 = \"heater\"\n";

TEST_F(tube_run, every_way_in_refuses_a_name_that_a_skipped_user_file_stands_for) {
    std::ofstream(user_tubes / "MINE.toml") << heater_on_hv;
    const auto mine = (user_tubes / "MINE.toml").string();
    const std::string warning =
        "vorlix: warning: user tube file skipped: " + mine + ": the name 12ax7 is already the type 12AX7 in ";
    const std::string refused =
        "tube \"12AX7\" refused: the user's file for it cannot be used: " + mine + ": the name 12ax7";

    auto [run, wire] = on_box({"--tube", "12AX7"});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(wire, "");
    EXPECT_EQ(run.err.rfind(warning, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("\nvorlix: error: " + refused), std::string::npos) << run.err;

    auto check = run_program(tool, {"--check", "12AX7", "el34"});
    EXPECT_EQ(check.exit_status, 2);
    EXPECT_EQ(check.out.rfind("12AX7: " + refused, 0), 0u) << check.out;
    EXPECT_NE(check.out.find("\nel34: ok\n"), std::string::npos) << check.out;
    EXPECT_EQ(check.err.rfind(warning, 0), 0u) << check.err;

    auto list = run_program(tool, {"--tubes"});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    EXPECT_EQ(list.out.find("12AX7 "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("MINE"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("\nEL34 "), std::string::npos) << list.out;
    EXPECT_EQ(list.err.rfind(warning, 0), 0u) << list.err;
}

struct broken_file_case {
    const char* what;
    std::function<void(const fs::path& file)> make;
};

class broken_user_file : public tube_run, public ::testing::WithParamInterface<broken_file_case> {};

TEST_P(broken_user_file, is_skipped_with_one_warning_and_the_other_types_are_sent) {
    const auto file = user_tubes / "12AX7.toml";
    GetParam().make(file);
    auto [run, wire] = on_box({"--tube", "EL34"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.err.rfind("vorlix: warning: user tube file skipped: " + file.string() + ":", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(wire.find(frame("sx! 3 HV1")), std::string::npos);

    auto [refused, refused_wire] = on_box({"--tube", "ecc83"});
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_NE(refused.err.find("vorlix: error: tube \"ecc83\" refused: the user's file for it cannot be used: " +
                               file.string()),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused_wire, "");
}

INSTANTIATE_TEST_SUITE_P(
    kinds, broken_user_file,
    ::testing::Values(
        broken_file_case{"malformed",
                         [](const fs::path& file) { std::ofstream(file) << "tube = \"12AX7\"\n[pinz]\n"; }},
        broken_file_case{"fifo", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        broken_file_case{"dangling_symlink",
                         [](const fs::path& file) { fs::create_symlink(file.parent_path() / "gone", file); }},
        broken_file_case{"directory", [](const fs::path& file) { fs::create_directory(file); }},
        broken_file_case{"too_large",
                         [](const fs::path& file) {
                             std::ofstream(file) << "tube = \"12AX7\"\n[pins]\n" << std::string(70000, '#');
                         }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(tube_run, check_and_the_list_need_no_box) {
    auto check = run_program(tool, {"--check", "12AX7", "el34", "6CA7"});
    EXPECT_EQ(check.exit_status, 2);
    EXPECT_EQ(check.out, "12AX7: ok\nel34: ok\n6CA7: no tube \"6CA7\" in the library; no close match\n");
    EXPECT_EQ(check.err, "");

    auto list = run_program(tool, {"--tubes", "ecc8"});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    EXPECT_NE(list.out.find("\n12AX7 "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("EL34"), std::string::npos) << list.out;
}

TEST_F(tube_run, a_warm_up_lights_the_heaters_alone_then_switches_the_rest_with_the_outputs_off) {
    e2e::expect_a_warm_up_lights_the_heaters_alone_first(on_box);
}

struct stopped_warm_up {
    const char* what;
    int signal;  // SIGPIPE: the reader of its output goes instead
    int status;
    const char* stop_name;
    std::chrono::milliseconds reply_delay;
    std::size_t commands_before;  // the stop comes once the box has had these
};

void PrintTo(const stopped_warm_up& c, std::ostream* out) { *out << c.what; }

class warm_up_stopped : public tube_run, public ::testing::WithParamInterface<stopped_warm_up> {};

TEST_P(warm_up_stopped, makes_the_socket_dead_at_once_and_exits_with_the_signals_status) {
    const auto& c = GetParam();
    sim::box_options options;
    options.reply_delay = c.reply_delay;
    box_simulator box(options);
    testing::child_process run(tool, {"-p", box.port_name(), "--tube", "EL34", "--warm-up", "60"});
    ASSERT_TRUE(box.wait_for_commands(c.commands_before, 10s));
    if (c.commands_before == first_stage_commands) std::this_thread::sleep_for(200ms);  // into the wait
    const auto stopped = std::chrono::steady_clock::now();
    if (c.signal == SIGPIPE)
        run.close_output();
    else
        run.send_signal(c.signal);
    EXPECT_EQ(run.wait(10s), c.status);
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 500ms + 14 * c.reply_delay);
    const auto report = run.error_output();
    EXPECT_NE(report.find(std::string("vorlix: interrupted by ") + c.stop_name + " "), std::string::npos) << report;
    // The one line of the report: with the socket dead, there is nothing to advise.
    EXPECT_NE(report.find("; the socket is dead (od, reset, every pin NC)\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("vorlix: hint: "), std::string::npos) << report;

    auto commands = box.commands();
    const auto dead = dead_socket_commands();
    ASSERT_GE(commands.size(), dead.size());
    EXPECT_EQ(std::vector<std::string>(commands.end() - static_cast<std::ptrdiff_t>(dead.size()), commands.end()),
              dead);
    // The whole wiring never went on.
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "sx! 3 HV1"), commands.end());
    EXPECT_FALSE(box.state().output_enabled);
    for (auto pin : box.state().pins) EXPECT_EQ(pin, sim::source::nc);
}

INSTANTIATE_TEST_SUITE_P(
    signals, warm_up_stopped,
    ::testing::Values(stopped_warm_up{"interrupt_while_waiting", SIGINT, 130, "SIGINT", 0ms, first_stage_commands},
                      stopped_warm_up{"terminate_while_waiting", SIGTERM, 143, "SIGTERM", 0ms, first_stage_commands},
                      stopped_warm_up{"quit_while_waiting", SIGQUIT, 131, "SIGQUIT", 0ms, first_stage_commands},
                      stopped_warm_up{"interrupt_while_the_heaters_are_switched", SIGINT, 130, "SIGINT", 100ms, 6},
                      // A pager quit, "| head" done: nothing is written during the wait.
                      stopped_warm_up{"output_closed_while_waiting", SIGPIPE, 141, "SIGPIPE (standard output closed)",
                                      0ms, first_stage_commands},
                      stopped_warm_up{"output_closed_while_the_heaters_are_switched", SIGPIPE, 141,
                                      "SIGPIPE (standard output closed)", 100ms, 6}),
    [](const auto& info) { return std::string(info.param.what); });

// The program on a terminal of its own (standard input, output and error),
// typing the answer once the question shows; everything it wrote and its
// exit status.
struct terminal_run {
    std::string screen;
    int exit_status = -1;
};

terminal_run run_on_terminal(const std::vector<std::string>& arguments, const std::string& answer) {
    testing::child_process program(tool, arguments, {testing::child_streams::terminal});
    terminal_run run;
    bool answered = false;
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < give_up && program.read_some(run.screen, 100ms)) {
        if (!answered && run.screen.find("[y/N] ") != std::string::npos) {
            answered = true;
            program.type(answer + "\n");
        }
    }
    run.exit_status = program.wait();
    return run;
}

struct question_case {
    const char* what;
    std::vector<std::string> options;
    std::string answer;  // empty: the question must not come
    int exit_status;
    bool enabled;
};

class heater_question : public tube_run, public ::testing::WithParamInterface<question_case> {};

TEST_P(heater_question, on_a_terminal_comes_once_before_the_outputs_go_on) {
    const auto& c = GetParam();
    box_simulator box;
    std::vector<std::string> args{"-p", box.port_name(), "--tube", "12AX7-6V3"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto run = run_on_terminal(args, c.answer.empty() ? "y" : c.answer);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.screen;
    const auto asked = run.screen.find("Heater supply set to 6.3 V? [y/N] ");
    if (c.answer.empty()) {
        EXPECT_EQ(asked, std::string::npos) << run.screen;
    } else {
        ASSERT_NE(asked, std::string::npos) << run.screen;
        EXPECT_EQ(run.screen.find("[y/N]", run.screen.find("[y/N]", asked) + 1), std::string::npos) << run.screen;
    }
    EXPECT_EQ(box.state().output_enabled, c.enabled);
    // Wired either way: the tap of the 6.3 V wiring is on HEATER2.
    EXPECT_EQ(box.state().pins[8], sim::source::htr2);
    if (!c.enabled && !c.answer.empty()) {
        EXPECT_NE(run.screen.find("vorlix: outputs left off: the heater supply was not confirmed"), std::string::npos)
            << run.screen;
    }
}

INSTANTIATE_TEST_SUITE_P(answers, heater_question,
                         ::testing::Values(question_case{"yes", {}, "y", 0, true},
                                           question_case{"no", {}, "n", 1, false},
                                           question_case{"just_enter", {}, " ", 1, false},
                                           question_case{"yes_given_beforehand", {"--yes"}, "", 0, true},
                                           question_case{"no_enable", {"--no-enable"}, "", 0, false}),
                         [](const auto& info) { return std::string(info.param.what); });

// The plate current of a directly heated tube returns through the heater
// supply, so the question asks for its tie to ground as well, and the card
// says why.
TEST_F(tube_run, for_a_filament_the_heater_question_asks_for_the_supply_referred_to_ground) {
    box_simulator box;
    const auto run = run_on_terminal({"-p", box.port_name(), "--tube", "300B"}, "n");
    EXPECT_EQ(run.exit_status, 1) << run.screen;
    EXPECT_NE(run.screen.find("Filament: the plate current returns through the heater supply, which must be referred "
                              "to GND (for example its HEATER2 side tied to ground) or the filament floats up toward "
                              "the plate voltage"),
              std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find("Heater supply set to 5 V and referred to GND? [y/N] "), std::string::npos) << run.screen;
    EXPECT_FALSE(box.state().output_enabled);
}

// A tapped heater takes the figures of the wiring its pins make: the card
// and the question say them, for a library type and for a file alike.
TEST_F(tube_run, the_heater_figures_card_and_question_follow_the_tapped_heaters_wiring) {
    const std::string roles =
        "[roles]\n1 = \"plate:2\"\n2 = \"grid:2\"\n3 = \"cathode:2\"\n4 = \"heater\"\n5 = \"heater\"\n"
        "6 = \"plate\"\n7 = \"grid\"\n8 = \"cathode\"\n9 = \"heater-tap\"\n";
    const std::string both_pairs =
        "base = \"noval\"\nheater_volts = 12.6\nheater_amps = 0.15\nparallel_heater_volts = 6.3\n"
        "parallel_heater_amps = 0.3\n[pins]\n";
    const auto parallel_file = data_home / "parallel.toml";
    std::ofstream(parallel_file) << both_pairs << "4 = \"HEATER1\"\n5 = \"HEATER1\"\n9 = \"HEATER2\"\n" << roles;
    const auto series_file = data_home / "series.toml";
    std::ofstream(series_file) << both_pairs << "4 = \"HEATER2\"\n5 = \"HEATER1\"\n" << roles;
    struct row {
        std::vector<std::string> what;
        std::string card;  // the card's heater line on the terminal; empty for a file, which has no card
        std::string volts;
    };
    const std::vector<row> rows = {
        {{"--tube", "12AX7"}, "Heater: 12.6 V 0.15 A\r\n", "12.6"},
        {{"--tube", "ecc83-6v3"}, "Heater: 6.3 V 0.3 A\r\n", "6.3"},
        {{"--tube", "12AU7"}, "Heater: 12.6 V 0.15 A\r\n", "12.6"},
        {{"--tube", "12AU7-6V3"}, "Heater: 6.3 V 0.3 A\r\n", "6.3"},
        {{parallel_file.string()}, "", "6.3"},
        {{series_file.string()}, "", "12.6"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what.back());
        box_simulator box;
        std::vector<std::string> args{"-p", box.port_name()};
        args.insert(args.end(), r.what.begin(), r.what.end());
        const auto run = run_on_terminal(args, "n");
        EXPECT_EQ(run.exit_status, 1) << run.screen;
        if (!r.card.empty()) {
            EXPECT_NE(run.screen.find(r.card), std::string::npos) << run.screen;
        }
        EXPECT_NE(run.screen.find("Heater supply set to " + r.volts + " V? [y/N] "), std::string::npos) << run.screen;
        EXPECT_FALSE(box.state().output_enabled);
    }
}

// A file that names a library type and asks the parallel figures of a
// heater its pins wire in series would have the supply set to half.
TEST_F(tube_run, a_file_naming_a_tapped_type_with_figures_its_pins_do_not_make_sends_nothing) {
    const auto file = data_home / "mine.toml";
    std::ofstream(file) << "tube = \"12AX7\"\nbase = \"noval\"\nheater_volts = 6.3\nheater_amps = 0.3\n[pins]\n"
                           "1 = \"HV1\"\n2 = \"NEGV\"\n3 = \"GND\"\n4 = \"HEATER1\"\n5 = \"HEATER2\"\n[roles]\n"
                           "1 = \"plate:2\"\n2 = \"grid:2\"\n3 = \"cathode:2\"\n4 = \"heater\"\n5 = \"heater\"\n"
                           "6 = \"plate\"\n7 = \"grid\"\n8 = \"cathode\"\n9 = \"heater-tap\"\n";
    const std::string line = file.string() +
                             ": heater_volts = 6.3 and heater_amps = 0.3 are not what its pins make: they wire the "
                             "library's 12AX7 heater in series (pins 4 and 5 on HEATER1 and HEATER2, pin 9 open), for "
                             "12.6 V 0.15 A\n";
    auto [run, wire] = on_box({file.string()});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, "vorlix: error: " + line);
    EXPECT_EQ(wire, "");
    const auto check = run_program(tool, {"--check", file.string()});
    EXPECT_EQ(check.exit_status, 2);
    EXPECT_NE(check.out.find(line), std::string::npos) << check.out << check.err;
}

}  // namespace
}  // namespace vorlix
