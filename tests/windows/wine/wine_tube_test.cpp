// vorlix.exe with the tube library under Wine: the shipped types found
// beside the program, the user's own in %APPDATA%\vorlix\tubes (in a folder
// named outside the ANSI code page), and --tube, --check and --warm-up on
// the box simulator as on Linux.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "child_process.hpp"
#include "tool_under_test.hpp"
#include "tube_cases.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string harness = VORLIX_WINE_HARNESS;

std::string windows_path(const fs::path& file) {
    std::string path = "Z:" + file.string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Each test has an %APPDATA% of its own, empty unless it puts a tube file
// there. Wine sets APPDATA from the prefix's registry for a program started
// from this side, whatever the environment says, so the program is started
// by cmd, which sets it first.
class wine_tubes : public ::testing::Test {
protected:
    fs::path app_data =
        fs::temp_directory_path() / ("vorlix-wine-tubes-" + std::to_string(::getpid())) / "Benutzer-\xce\xa9\xc3\xb6";
    fs::path user_tubes = app_data / "vorlix" / "tubes";

    wine_tubes() {
        ::setenv("LC_ALL", "C.UTF-8", 1);  // the arguments reach Wine as UTF-8
        fs::create_directories(user_tubes);
    }
    ~wine_tubes() override { fs::remove_all(app_data.parent_path()); }

    run_result run(const std::vector<std::string>& arguments, const fs::path& tool = VORLIX_WINDOWS_TOOL_EXE) {
        // "set NAME=VALUE&&program" as one word: a blank before && would end
        // up in the value.
        const auto program = windows_path(tool);
        EXPECT_EQ(program.find(' '), std::string::npos) << "cmd would split " << program;
        std::vector<std::string> line{"run", "cmd", "/c", "set", "APPDATA=" + windows_path(app_data) + "&&" + program};
        line.insert(line.end(), arguments.begin(), arguments.end());
        auto result = run_program(harness, line);
        result.out = unix_lines(result.out);
        result.err = unix_lines(result.err);
        return result;
    }

    // The run on a box of its own, and what the box received.
    const box_run on_box = [this](const std::vector<std::string>& arguments) {
        sim::box_simulator box;
        tool_port port(box.port_name());
        std::vector<std::string> with_port{"-p", port.name()};
        with_port.insert(with_port.end(), arguments.begin(), arguments.end());
        auto result = run(with_port);
        std::this_thread::sleep_for(50ms);
        return std::pair{result, box.received()};
    };
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The build's program, and a copy with its library in a folder named
// outside the code page, as a ZIP unpacked below such a user's profile.
TEST_F(wine_tubes, the_list_holds_every_shipped_type_found_beside_the_program) {
    std::set<std::string> shipped;
    for (const auto& entry : fs::directory_iterator(VORLIX_SHIPPED_TUBES))
        if (entry.path().extension() == ".toml") shipped.insert(entry.path().stem().string());
    ASSERT_GE(shipped.size(), 20u);

    const fs::path built = VORLIX_WINDOWS_TOOL_EXE;
    const auto copy = app_data.parent_path() / "Programme-\xce\xa9" / "vorlix.exe";
    fs::create_directories(copy.parent_path());
    fs::copy_file(built, copy);
    fs::copy(built.parent_path() / "tubes", copy.parent_path() / "tubes");
    for (const auto& program : {built, copy}) {
        auto list = run({"--tubes"}, program);
        ASSERT_EQ(list.exit_status, 0) << program << ": " << list.err;
        EXPECT_EQ(list.err, "");
        std::set<std::string> listed;
        for (const auto& line : lines_of(list.out)) {
            listed.insert(line.substr(0, line.find(' ')));
            EXPECT_EQ(line.find("(user file"), std::string::npos) << line;
        }
        EXPECT_EQ(listed, shipped) << program << ":\n" << list.out;
    }
}

TEST_F(wine_tubes, check_takes_library_names_and_files_and_fails_a_bad_file) {
    const auto bad = user_tubes.parent_path() / "R\xc3\xb6hre-\xce\xa9.toml";
    std::ofstream(bad) << "tube = \"X\"\n[pins]\n1 = \"HV7\"\n";
    auto check = run({"--check", "12ax7", "EL34", windows_path(bad)});
    EXPECT_EQ(check.exit_status, 2);
    const auto lines = lines_of(check.out);
    ASSERT_EQ(lines.size(), 3u) << check.out;
    EXPECT_EQ(lines[0], "12ax7: ok");
    EXPECT_EQ(lines[1], "EL34: ok");
    // The file's name as it was given, not through the code page.
    EXPECT_EQ(lines[2].rfind(windows_path(bad) + ":", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find("HV7"), std::string::npos) << lines[2];

    auto sound = run({"--check", "12AX7-6V3", "ecc83"});
    EXPECT_EQ(sound.exit_status, 0) << sound.out << sound.err;
    EXPECT_EQ(sound.out, "12AX7-6V3: ok\necc83: ok\n");
}

class wine_tube_by_name : public wine_tubes, public ::testing::WithParamInterface<tube_case> {};

TEST_P(wine_tube_by_name, sends_exactly_what_its_twelve_pins_typed_send) {
    expect_tube_sends_what_its_typed_pins_send(on_box, GetParam());
}

INSTANTIATE_TEST_SUITE_P(library, wine_tube_by_name, ::testing::ValuesIn(library_tube_cases),
                         [](const auto& info) { return tube_case_name(info.param); });

TEST_F(wine_tubes, an_unknown_tube_sends_nothing_and_names_the_nearest) {
    expect_an_unknown_tube_sends_nothing_and_names_the_nearest(on_box, tool_name);
}

// NUL is a character device, which the C run-time calls a terminal too;
// the heater question is for a console only. (cmd makes the redirections.)
TEST_F(wine_tubes, a_run_from_nul_into_nul_is_asked_nothing_and_enables_the_outputs) {
    sim::box_simulator box;
    tool_port port(box.port_name());
    auto result = run({"-p", port.name(), "--tube", "12AX7", "<", "NUL", ">", "NUL"});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(box.state().output_enabled) << sim::describe(box.state());
}

TEST_F(wine_tubes, a_warm_up_lights_the_heaters_alone_then_switches_the_rest_with_the_outputs_off) {
    expect_a_warm_up_lights_the_heaters_alone_first(on_box);
}

// The user's EL34 has its suppressor strapped to the plate; it is the one
// listed, marked, and sent under the shipped type's name.
TEST_F(wine_tubes, a_file_in_app_data_replaces_the_shipped_type_of_its_name) {
    std::ofstream(user_tubes / "mein-EL34.toml")
        << "tube = \"EL34\"\ndescription = \"strapped suppressor\"\nbase = \"octal\"\nheater_volts = 6.3\n"
           "[pins]\n1 = \"HV1\"\n2 = \"HEATER1\"\n3 = \"HV1\"\n4 = \"HV2\"\n5 = \"NEGV\"\n7 = \"HEATER2\"\n8 = "
           "\"GND\"\n"
           "[roles]\n1 = \"suppressor\"\n2 = \"heater\"\n3 = \"plate\"\n4 = \"screen\"\n5 = \"grid\"\n6 = \"nc\"\n"
           "7 = \"heater\"\n8 = \"cathode\"\n";

    auto list = run({"--tubes", "EL34"});
    ASSERT_EQ(list.exit_status, 0) << list.err;
    const auto lines = lines_of(list.out);
    const auto el34 =
        std::find_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("EL34 ", 0) == 0; });
    ASSERT_NE(el34, lines.end()) << list.out;
    EXPECT_NE(el34->find("(user file, in place of the shipped one)"), std::string::npos) << *el34;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("(user file") != std::string::npos; }),
              1)
        << list.out;

    auto [tube, wire] = on_box({"--tube", "el34"});
    ASSERT_EQ(tube.exit_status, 0) << tube.err;
    EXPECT_EQ(tube.out.rfind("Tube: EL34, strapped suppressor (user file", 0), 0u) << tube.out;
    EXPECT_EQ(wire, frame("id!") + frame("sx! od") + frame("sx! reset") + frame("sgs! on") +
                        pins_wire({"HV1", "HTR1", "HV1", "HV2", "NV1", "NC", "HTR2", "GND", "NC", "NC", "NC", "NC"}) +
                        frame("sx! oe"));
}

// Each is one warning, named whole; the rest of the library works, and the
// shipped type that one stands for is refused, not sent in its place.
TEST_F(wine_tubes, user_files_that_cannot_be_used_are_skipped_with_a_warning_and_refused_by_name) {
    std::ofstream(user_tubes / "R\xc3\xb6hre.toml") << "[pins]\n1 = \"GND\"\n";
    fs::create_directory(user_tubes / "EL84.toml");
    const std::string warning = tool_name + ": warning: user tube file skipped: ";
    auto list = run({"--tubes"});
    EXPECT_EQ(list.exit_status, 0) << list.err;
    EXPECT_EQ(list.err, warning + windows_path(user_tubes / "EL84.toml") + ": is a directory, not a setup file\n" +
                            warning + windows_path(user_tubes / "R\xc3\xb6hre.toml") +
                            ": a tube file names its type: tube = \"...\"\n");
    EXPECT_NE(list.out.find("\nEL34 "), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("EL84"), std::string::npos) << list.out;

    auto [tube, wire] = on_box({"--tube", "6bq5"});
    EXPECT_EQ(tube.exit_status, 2);
    EXPECT_NE(tube.err.find(tool_name + ": error: tube \"6bq5\" refused: the user's file for it cannot be used: " +
                            windows_path(user_tubes / "EL84.toml")),
              std::string::npos)
        << tube.err;
    EXPECT_EQ(wire, "");
}

// A folder in place of a file and a file that does not parse: each is
// warned about, and the library's EL34 goes to the box as it stands.
TEST_F(wine_tubes, a_broken_user_folder_does_not_stop_a_run_of_another_type) {
    fs::create_directory(user_tubes / "EL84.toml");
    std::ofstream(user_tubes / "kaputt.toml") << "tube = \"6V6\"\n[pins\n";
    auto [tube, wire] = on_box({"--tube", "EL34"});
    ASSERT_EQ(tube.exit_status, 0) << tube.err;
    const std::string warning = tool_name + ": warning: user tube file skipped: ";
    EXPECT_EQ(tube.err, warning + windows_path(user_tubes / "EL84.toml") + ": is a directory, not a setup file\n" +
                            warning + windows_path(user_tubes / "kaputt.toml") +
                            ":2:6: Error while parsing table header: expected ']', saw '\\n'\n");
    EXPECT_EQ(tube.out.rfind("Tube: EL34, ", 0), 0u) << tube.out;
    EXPECT_EQ(wire, frame("id!") + frame("sx! od") + frame("sx! reset") + frame("sgs! on") +
                        pins_wire({"GND", "HTR1", "HV1", "HV2", "NV1", "NC", "HTR2", "GND", "NC", "NC", "NC", "NC"}) +
                        frame("sx! oe"));
}

TEST_F(wine_tubes, a_users_file_that_breaks_the_rules_sends_nothing) {
    const auto file = user_tubes / "12AX7-\xce\xa9.toml";
    write_tube_breaking_the_rules(file);
    expect_the_tube_breaking_the_rules_sends_nothing(on_box, tool_name, windows_path(file));
}

// Started straight from Wine, without cmd in between, so that Ctrl+C
// reaches the program: the prefix's own %APPDATA%, no user file needed.
TEST(wine_warm_up, ctrl_c_while_the_heaters_warm_makes_the_socket_dead_and_exits_130) {
    sim::box_simulator box;
    tool_port port(box.port_name());
    child_process run(tool_program, {"-p", port.name(), "--tube", "EL34", "--warm-up", "60"});
    ASSERT_TRUE(box.wait_for_commands(first_stage_commands, 30s));
    std::this_thread::sleep_for(300ms);  // into the wait
    run.send_signal(SIGINT);
    EXPECT_EQ(run.wait(15s), 130);
    const auto report = unix_lines(run.error_output());
    EXPECT_NE(report.find(tool_name + ": interrupted by Ctrl+C"), std::string::npos) << report;
    EXPECT_NE(report.find("; the socket is dead (od, reset, every pin NC)\n"), std::string::npos) << report;

    const auto dead = dead_socket_commands();
    const auto commands = box.commands();
    ASSERT_GE(commands.size(), first_stage_commands + dead.size());
    EXPECT_EQ(std::vector<std::string>(commands.end() - static_cast<std::ptrdiff_t>(dead.size()), commands.end()),
              dead);
    EXPECT_EQ(std::find(commands.begin(), commands.end(), "sx! 3 HV1"), commands.end()) << "the plate never went on";
    EXPECT_FALSE(box.state().output_enabled);
    for (auto pin : box.state().pins) EXPECT_EQ(pin, sim::source::nc);
}

}  // namespace
}  // namespace vorlix::e2e
