// The tool's setup-file runs, its safe state, --no-enable, the empty box
// list and the advice after a port error, on a fake port.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "fake_port.hpp"
#ifndef _WIN32
#include "blocking_files.hpp"
#endif
#include "program.hpp"
#include "vorlix/box_ports.hpp"
#include "vorlix/errors.hpp"

namespace vorlix::testing {
namespace {

namespace fs = std::filesystem;

class tool_setup_test : public ::testing::Test {
protected:
    std::shared_ptr<fake_box> box = std::make_shared<fake_box>();
    std::ostringstream out;
    std::ostringstream err;
    std::vector<port_info> ports;
    fs::path dir = fs::temp_directory_path() / ("vorlix-tool-setup-" + std::to_string(::getpid()));

    tool_setup_test() {
        box->responder = healthy_reply;
        fs::create_directories(dir);
    }
    ~tool_setup_test() override { fs::remove_all(dir); }

    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "vorlix");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        return run_program(static_cast<int>(argv.size()), argv.data(), fake_opener(box), out, err,
                           [this] { return ports; });
    }

    std::string file(const std::string& name, const std::string& text) {
        auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    }
};

std::vector<std::string> twelve(const std::vector<std::string>& front, const std::string& rest = "NULL") {
    auto pins = front;
    pins.resize(12, rest);
    return pins;
}

std::vector<std::string> pin_commands(const std::vector<std::string>& sources) {
    std::vector<std::string> commands;
    for (std::size_t pin = 1; pin <= sources.size(); ++pin)
        commands.push_back("sx! " + std::to_string(pin) + " " + sources[pin - 1]);
    return commands;
}

TEST_F(tool_setup_test, a_setup_file_runs_as_if_its_pins_were_typed) {
    auto setup = file("tube.toml", "tube = \"6SN7\"\n[pins]\n1 = \"negv\"\n2 = \"HV1\"\n8 = \"Heater2\"\n");
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", setup}), 0);
    const auto from_file = box->commands();
    const auto file_transcript = out.str();

    box = std::make_shared<fake_box>();
    box->responder = healthy_reply;
    out.str("");
    auto typed = std::vector<std::string>{"-p", "/dev/ttyACM0", setup};
    for (const auto& name : twelve({"NEGV", "HV1", "NULL", "NULL", "NULL", "NULL", "NULL", "HEATER2"}))
        typed.push_back(name);
    EXPECT_EQ(run(typed), 0);
    EXPECT_EQ(from_file, box->commands());
    EXPECT_EQ(file_transcript, out.str());
    auto expected = std::vector<std::string>{"id!", "sx! od", "sx! reset", "sgs! on"};
    for (const auto& c : pin_commands(twelve({"NV1", "HV1", "NC", "NC", "NC", "NC", "NC", "HTR2"}, "NC")))
        expected.push_back(c);
    expected.push_back("sx! oe");
    EXPECT_EQ(from_file, expected);
    EXPECT_EQ(err.str(), "vorlix: " + setup + " has no [roles]: no wiring rule was applied\n");
}

TEST_F(tool_setup_test, a_bad_setup_file_is_a_usage_error_and_nothing_is_opened) {
    struct row {
        std::string path;
        std::string message;
    };
    const auto unknown = file("unknown.toml", "[pins]\n4 = \"NV1\"\n");
    const auto line_feed = (dir / "no\nsuch.toml").string();
#ifdef _WIN32
    // Windows refuses a line feed in a file name outright.
    const std::string unreadable = "Invalid argument";
#else
    const std::string unreadable = "No such file or directory";
#endif
    for (const auto& r : std::vector<row>{
             {unknown, unknown + ":2:5: unknown source name \"NV1\" for pin 4; it must be in "
                                 "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}\n"
                                 "vorlix: hint: NV1 is the box's name for NEGV; the command line and setup files use "
                                 "NEGV"},
             {line_feed, (dir / "no").string() + "\\x0asuch.toml: could not read the setup file: " + unreadable},
             {dir.string(), dir.string() + ": is a directory, not a setup file"},
         }) {
        err.str("");
        EXPECT_EQ(run({"-s", "0042", r.path}), 2);
        EXPECT_EQ(err.str(), "vorlix: error: " + r.message + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(box->opened_names.empty());
    }
}

#ifndef _WIN32
// `vorlix -p PORT PIPE` and `vorlix -p TTY TTY`: refused at once, the port
// never opened.
TEST_F(tool_setup_test, a_pipe_or_a_terminal_as_setup_is_a_usage_error_at_once) {
    named_pipe pipe(dir / "pipe.toml");
    pseudo_terminal terminal;
    struct row {
        std::vector<std::string> args;
        std::string file;
        std::function<void()> unblock;
    };
    for (const auto& r : std::vector<row>{
             {{"-p", "/dev/ttyACM0", pipe.path().string()}, pipe.path().string(), [&] { pipe.write_setup(); }},
             {{"-p", terminal.name(), terminal.name()}, terminal.name(), [&] { terminal.hang_up(); }},
         }) {
        err.str("");
        int status = 0;
        {
            rescue unblock(r.unblock);
            status = run(r.args);
        }
        EXPECT_EQ(status, 2) << r.file;
        EXPECT_EQ(err.str(), "vorlix: error: " + r.file + ": not a regular file\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(box->opened_names.empty());
    }
}
#endif

TEST_F(tool_setup_test, off_disables_the_outputs_first_then_resets_and_disconnects_every_pin) {
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", "--off"}), 0);
    auto expected = std::vector<std::string>{"id!", "sx! od", "sx! reset"};
    for (const auto& c : pin_commands(twelve({}, "NC"))) expected.push_back(c);
    EXPECT_EQ(box->commands(), expected);
    std::string transcript =
        "Connecting to vorlix at  /dev/ttyACM0\n!end id!\n"
        "Disable outputs\nrx==> !end sx!\n"
        "Reset crossbar\nrx==> !end sx!\n"
        "Disconnect every pin\n";
    for (int pin = 1; pin <= 12; ++pin) transcript += "rx==> !end sx!\n";
    EXPECT_EQ(out.str(), transcript);
    EXPECT_EQ(err.str(), "");
}

TEST_F(tool_setup_test, off_finds_the_box_by_its_serial_number) {
    ports = {{"/dev/ttyACM5", VORLIX_VID, VORLIX_PID, "0042"}};
    EXPECT_EQ(run({"--off", "-s", "0042"}), 0);
    EXPECT_EQ(box->opened_names, std::vector<std::string>{"/dev/ttyACM5"});
    EXPECT_EQ(box->commands().at(1), "sx! od");
}

TEST_F(tool_setup_test, no_enable_sends_everything_but_the_final_output_enable) {
    auto args = std::vector<std::string>{"--no-enable", "-p", "/dev/ttyACM0", "tube.cfg"};
    for (const auto& name : twelve({"hv1"}, "gnd")) args.push_back(name);
    EXPECT_EQ(run(args), 0);
    auto expected = std::vector<std::string>{"id!", "sx! od", "sx! reset", "sgs! on"};
    for (const auto& c : pin_commands(twelve({"HV1"}, "GND"))) expected.push_back(c);
    EXPECT_EQ(box->commands(), expected);
    EXPECT_NE(out.str().find("rx==> !end sx!\nOutput enable not sent (--no-enable)\n"), std::string::npos) << out.str();
}

TEST_F(tool_setup_test, off_stands_alone) {
    const auto setup = file("tube.toml", "[pins]\n");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-p", "/dev/ttyACM0", "--off", setup},
             {"-p", "/dev/ttyACM0", "--off", "--no-enable"},
             {"--off"},
             {"-p", "/dev/ttyACM0", "--off", "t.cfg", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND",
              "GND", "GND", "GND"},
         }) {
        err.str("");
        EXPECT_EQ(run(args), 2) << args.back();
        EXPECT_EQ(err.str().rfind("usage: vorlix ", 0), 0u) << err.str();
        EXPECT_TRUE(box->opened_names.empty());
    }
}

TEST_F(tool_setup_test, an_empty_box_list_says_so_on_the_error_stream) {
    EXPECT_EQ(run({"--list"}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "no box found\n");

    ports = {{"/dev/ttyACM0", VORLIX_VID, VORLIX_PID, "7"}};
    err.str("");
    EXPECT_EQ(run({"-l"}), 0);
    EXPECT_EQ(out.str(), "/dev/ttyACM0 SN:7\n");
    EXPECT_EQ(err.str(), "");
}

struct hint_case {
    const char* what;
    int error_number;  // 0: the error carries no code
    std::string hint;  // empty: no second line
};

class port_error_hint : public tool_setup_test, public ::testing::WithParamInterface<hint_case> {};

TEST_P(port_error_hint, follows_the_one_line_report) {
    const auto& c = GetParam();
    const std::string text = "could not open port /dev/ttyACM0: " + std::string(std::strerror(c.error_number));
    box->fail_open = text;
    if (c.error_number != 0) box->fail_open_code = std::error_code(c.error_number, std::generic_category());
    auto args = std::vector<std::string>{"-p", "/dev/ttyACM0", "tube.cfg"};
    for (const auto& name : twelve({}, "GND")) args.push_back(name);
    EXPECT_EQ(run(args), 1);
    std::string expected = "vorlix: serial port error: " + text + "\n";
    if (!c.hint.empty()) expected += "vorlix: hint: " + c.hint + "\n";
    EXPECT_EQ(err.str(), expected);
}

const std::string no_access =
    "you may not use this port: join the group that owns it (sudo usermod -aG dialout \"$USER\", then log in "
    "again) or install the udev rule 70-vorlix.rules (README, \"Access to the box: the udev rule\")";
const std::string held_elsewhere = "another program has the box open; close it (vorlix_gui, say) and try again";
const std::string no_port = "there is no such port; \"vorlix --list\" shows the attached boxes";
#ifdef _WIN32
// Windows answers "access denied" for a COM port that another program holds,
// and has no file locks.
const std::string denied = held_elsewhere;
const std::string not_permitted = "";
const std::string locked = "";
#else
const std::string denied = no_access;
const std::string not_permitted = no_access;
const std::string locked = held_elsewhere;
#endif

INSTANTIATE_TEST_SUITE_P(
    errors, port_error_hint,
    ::testing::Values(hint_case{"permission_denied", EACCES, denied}, hint_case{"not_permitted", EPERM, not_permitted},
                      hint_case{"busy", EBUSY, held_elsewhere}, hint_case{"locked", EWOULDBLOCK, locked},
                      hint_case{"missing", ENOENT, no_port}, hint_case{"no_device", ENODEV, no_port},
                      hint_case{"no_device_or_address", ENXIO, no_port}, hint_case{"other_error", EIO, ""},
                      hint_case{"no_code", 0, ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(tool_setup_test, errors_after_the_box_answered_get_no_port_advice) {
    box->responder = [](std::string_view command) { return command == "id!" ? healthy_reply(command) : std::string(); };
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", "--off"}), 1);
    EXPECT_EQ(err.str(),
              "vorlix: \"sx! od\" failed: I/O error: the box sent an empty reply line or nothing within the read "
              "time-out\nvorlix: hint: the socket may not be dead; run vorlix --off again once the box answers\n");
}

}  // namespace
}  // namespace vorlix::testing
