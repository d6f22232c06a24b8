// The vorlix program with tube setup files, --off and --no-enable, run as a
// child process against the box simulator: the bytes on the wire (or none),
// the exit status and the message.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <thread>

#include "child_process.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using sim::box_simulator;
using sim::relay_state;
using sim::source;
using testing::run_program;

namespace fs = std::filesystem;

const std::string tool = VORLIX_TOOL_PATH;

std::string frame(const std::string& text) { return "\x01\x01" + text + "\r"; }

// The bytes of a run that sets these twelve protocol names.
std::string set_pins_wire(const std::vector<std::string>& sources, bool enable = true) {
    std::string wire = frame("id!") + frame("sx! od") + frame("sx! reset") + frame("sgs! on");
    for (std::size_t pin = 1; pin <= sources.size(); ++pin)
        wire += frame("sx! " + std::to_string(pin) + " " + sources[pin - 1]);
    return enable ? wire + frame("sx! oe") : wire;
}

// Whatever the tool wrote has reached the box before the check.
void settle() { std::this_thread::sleep_for(100ms); }

class scratch_dir {
public:
    scratch_dir() : path_(fs::temp_directory_path() / ("vorlix-setup-run-" + std::to_string(::getpid()))) {
        fs::create_directories(path_);
    }
    ~scratch_dir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct setup_run {
    const char* what;
    std::optional<std::string> text;  // the file's content; none: the file is missing
    int exit_status;
    std::vector<std::string> sources;  // protocol names on the wire; empty: nothing sent
    std::string message;               // after "vorlix: error: FILE"; empty: no error
};

class setup_file_run : public ::testing::TestWithParam<setup_run> {};

TEST_P(setup_file_run, sends_the_file_or_nothing) {
    const auto& c = GetParam();
    scratch_dir dir;
    auto file = dir.path() / "tube.toml";
    if (c.text) std::ofstream(file, std::ios::binary) << *c.text;
    box_simulator box;

    auto run = run_program(tool, {"-p", box.port_name(), file.string()});
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.err;
    if (c.message.empty()) {
        // None of these files has roles.
        EXPECT_EQ(run.err, "vorlix: " + file.string() + " has no [roles]: no wiring rule was applied\n");
        EXPECT_EQ(box.received(), set_pins_wire(c.sources));
    } else {
        EXPECT_EQ(run.err.rfind("vorlix: error: " + file.string() + c.message, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        settle();
        EXPECT_EQ(box.received(), "");
    }
}

const std::vector<std::string> nc(12, "NC");

// What users write (comments, any case, pins left out), then one of each
// fault a file can have; the parser's own texts are matched up to the place.
INSTANTIATE_TEST_SUITE_P(
    files, setup_file_run,
    ::testing::Values(
        setup_run{"good",
                  "# a 12AU7\ntube = \"12AU7\"\ndescription = \"double triode\"\n\n[pins]\n"
                  "1 = \"HV1\"  # plate\n2 = \"negv\"\n3 = \"Gnd\"\n4 = \"heater1\"\n5 = \"HEATER2\"\n"
                  "6 = \"HV2\"\n7 = \"NEGV\"\n8 = \"GND\"\n9 = \"HEATER1\"\n10 = \"null\"\n11 = \"NULL\"\n"
                  "12 = \"hv1\"\n",
                  0,
                  {"HV1", "NV1", "GND", "HTR1", "HTR2", "HV2", "NV1", "GND", "HTR1", "NC", "NC", "HV1"},
                  ""},
        setup_run{"pins_missing",
                  "[pins]\n3 = \"GND\"\n",
                  0,
                  {"NC", "NC", "GND", "NC", "NC", "NC", "NC", "NC", "NC", "NC", "NC", "NC"},
                  ""},
        setup_run{"no_pins_at_all", "[pins]\n", 0, nc, ""},
        setup_run{"unknown_name",
                  "[pins]\n1 = \"GND\"\n2 = \"HTR1\"\n",
                  2,
                  {},
                  ":3:5: unknown source name \"HTR1\" for pin 2; it must be in "
                  "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}\n"},
        setup_run{
            "bad_pin_number", "[pins]\n13 = \"GND\"\n", 2, {}, ":2:1: \"13\" is no pin number; the pins are 1 to 12\n"},
        setup_run{"syntax_error", "[pins]\n1 = \"GND\"\n2 = GND\n", 2, {}, ":3:5: "},
        setup_run{
            "empty", "", 2, {}, ": no table [pins]: a setup names the source of its pins there, such as 1 = \"GND\"\n"},
        setup_run{"not_text",
                  std::string("\x7f"
                              "ELF\x02\x01\x01\x00\x00",
                              9),
                  2,
                  {},
                  ":1:8: not a text file (a zero byte)\n"},
        setup_run{"missing", std::nullopt, 2, {}, ": could not read the setup file: No such file or directory\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(vorlix_tool_setup_on_simulator, a_directory_is_no_setup_and_nothing_is_sent) {
    scratch_dir dir;
    box_simulator box;
    auto run = run_program(tool, {"-p", box.port_name(), dir.path().string()});
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err, "vorlix: error: " + dir.path().string() + ": is a directory, not a setup file\n");
    settle();
    EXPECT_EQ(box.received(), "");
}

// The port given as the setup file too, and a named pipe: either would be
// read for ever.
TEST(vorlix_tool_setup_on_simulator, a_terminal_or_a_pipe_is_no_setup_and_nothing_is_sent) {
    scratch_dir dir;
    const auto pipe = dir.path() / "pipe.toml";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    box_simulator box;
    for (const auto& file : {box.port_name(), pipe.string()}) {
        auto run = run_program(tool, {"-p", box.port_name(), file}, std::chrono::seconds(10));
        ASSERT_FALSE(run.timed_out) << file;
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_EQ(run.err, "vorlix: error: " + file + ": not a regular file\n");
    }
    settle();
    EXPECT_EQ(box.received(), "");
}

TEST(vorlix_tool_setup_on_simulator, the_shipped_6sn7_gives_the_readme_run) {
    box_simulator box;
    auto run = run_program(tool, {"-p", box.port_name(), VORLIX_TUBES_DIR "/6SN7.toml"});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    EXPECT_EQ(box.received(),
              set_pins_wire({"NV1", "HV1", "GND", "NV1", "HV2", "GND", "HTR1", "HTR2", "NC", "NC", "NC", "NC"}));
}

TEST(vorlix_tool_setup_on_simulator, off_leaves_the_socket_dead) {
    box_simulator box;
    auto first = run_program(tool, {"-p", box.port_name(), VORLIX_TUBES_DIR "/6SN7.toml"});
    ASSERT_EQ(first.exit_status, 0) << first.err;
    const auto before = box.received();

    auto run = run_program(tool, {"--off", "-p", box.port_name()});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::string wire = frame("id!") + frame("sx! od") + frame("sx! reset");
    for (int pin = 1; pin <= 12; ++pin) wire += frame("sx! " + std::to_string(pin) + " NC");
    EXPECT_EQ(box.received(), before + wire);
    relay_state dead;  // every pin NC, outputs off; the grid short as it was
    dead.grid_short = true;
    EXPECT_EQ(box.state(), dead) << sim::describe(box.state());
}

TEST(vorlix_tool_setup_on_simulator, no_enable_sets_the_pins_and_leaves_the_outputs_off) {
    box_simulator box;
    std::vector<std::string> args{"-p", box.port_name(), "--no-enable", "tube.cfg"};
    for (int pin = 1; pin <= 12; ++pin) args.emplace_back(pin == 1 ? "HV1" : "GND");
    auto run = run_program(tool, args);
    EXPECT_EQ(run.exit_status, 0) << run.err;
    std::vector<std::string> sources(12, "GND");
    sources[0] = "HV1";
    EXPECT_EQ(box.received(), set_pins_wire(sources, false));
    EXPECT_FALSE(box.state().output_enabled);
    EXPECT_EQ(box.state().pins[0], source::hv1);
}

}  // namespace
}  // namespace vorlix
