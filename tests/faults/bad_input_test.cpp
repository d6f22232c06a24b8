// The vorlix program given bad command-line input: each case ends with a
// clear error and a non-zero exit, and nothing reaches the box, a file or a
// shell. The box simulator runs beside every case, and most port names
// carry its real port inside them, so that trimming, splitting or handing
// the name to a shell or to Tcl would reach it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "child_process.hpp"
#include "vorlix_sim/box_simulator.hpp"

namespace vorlix::faults {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string tool = VORLIX_TOOL_PATH;
const std::vector<std::string> good_pins{"HV1",  "HV2", "NEGV", "HEATER1", "HEATER2", "GND",
                                         "NULL", "GND", "GND",  "GND",     "GND",     "GND"};
// The longest single argument Linux passes to a program (MAX_ARG_STRLEN less its NUL).
constexpr std::size_t longest_argument = 32 * 4096 - 1;

// Where a case runs: the simulated box's port, and a scratch directory
// holding a regular file, a named pipe, and the place where a command that
// slipped into a shell would leave its mark.
struct scene {
    std::string port;
    fs::path dir;
    fs::path plain_file() const { return dir / "plain.txt"; }
    fs::path fifo() const { return dir / "fifo"; }
    std::string mark() const { return (dir / "made").string(); }
};

using arguments_for = std::function<std::vector<std::string>(const scene&)>;

struct bad_input_case {
    std::string name;
    arguments_for arguments;
    int exit_status;
    std::string error_text;  // the program's output names this
};

void PrintTo(const bad_input_case& c, std::ostream* out) { *out << c.name; }

arguments_for with_port(std::function<std::string(const scene&)> port) {
    return [port](const scene& s) {
        std::vector<std::string> arguments{"-p", port(s), "tube.cfg"};
        arguments.insert(arguments.end(), good_pins.begin(), good_pins.end());
        return arguments;
    };
}

arguments_for with_pin(std::size_t pin, std::string value) {
    return [pin, value](const scene& s) {
        std::vector<std::string> arguments{"-p", s.port, "tube.cfg"};
        arguments.insert(arguments.end(), good_pins.begin(), good_pins.end());
        arguments[3 + pin - 1] = value;
        return arguments;
    };
}

arguments_for literally(std::vector<std::string> words) {
    return [words](const scene&) { return words; };
}

const std::string no_such_file = std::strerror(ENOENT);

bad_input_case port_case(std::string name, std::function<std::string(const scene&)> port,
                         std::string error_text = no_such_file) {
    return {std::move(name), with_port(std::move(port)), 1, std::move(error_text)};
}

bad_input_case pin_case(std::string name, std::size_t pin, const std::string& value) {
    return {std::move(name), with_pin(pin, value), 2,
            "Unknow pin name assignment for pin" + std::to_string(pin) + ": "};
}

std::vector<bad_input_case> bad_inputs() {
    std::vector<std::string> long_pins(12, std::string(100 * 1024, 'G'));
    std::vector<std::string> long_pin_words{"-p", "/dev/null", "tube.cfg"};
    long_pin_words.insert(long_pin_words.end(), long_pins.begin(), long_pins.end());
    return {
        // Empty strings.
        port_case("empty_port", [](const scene&) { return ""; }),
        pin_case("empty_pin", 5, ""),
        {"empty_serial_number",
         literally({"-s", "", "tube.cfg", "HV1", "HV1", "HV1", "HV1", "HV1", "HV1", "HV1", "HV1", "HV1", "HV1", "HV1",
                    "HV1"}),
         2, "no attached box has the serial number"},
        // Very long arguments.
        port_case(
            "port_name_of_128_KiB", [](const scene&) { return std::string(longest_argument, 'p'); },
            std::strerror(ENAMETOOLONG)),
        port_case(
            "port_path_past_the_path_limit",
            [](const scene& s) {
                std::string path = s.port;
                while (path.size() < 8192) path += "/..";
                return path;
            },
            std::strerror(ENAMETOOLONG)),
        pin_case("pin_value_of_128_KiB", 7, std::string(longest_argument, 'H')),
        {"twelve_pins_of_100_KiB_each", literally(long_pin_words), 2, "Unknow pin name assignment for pin1: "},
        // Names outside ASCII.
        port_case("non_ascii_port", [](const scene& s) { return s.port + "\xC3\xA4\xE2\x82\xAC"; }),
        port_case("port_not_in_utf8", [](const scene& s) { return s.port + "\xFF\xFE"; }),
        pin_case("non_ascii_pin", 4, "H\u00C9ATER1"),
        pin_case("pin_not_in_utf8", 2, "hv1\xFF"),
        // Not a terminal, or not openable for both ways.
        port_case(
            "port_is_a_directory", [](const scene& s) { return s.dir.string(); }, std::strerror(EISDIR)),
        port_case(
            "port_is_a_regular_file", [](const scene& s) { return s.plain_file().string(); },
            "could not configure port"),
        port_case(
            "port_is_dev_null", [](const scene&) { return "/dev/null"; }, "could not configure port"),
        port_case(
            "port_is_a_named_pipe", [](const scene& s) { return s.fifo().string(); }, "could not configure port"),
        // Shell and Tcl metacharacters around the real port.
        port_case("port_then_semicolon_command", [](const scene& s) { return s.port + ";touch " + s.mark(); }),
        port_case("port_then_and_command", [](const scene& s) { return s.port + " && touch " + s.mark(); }),
        port_case("port_then_pipe_command", [](const scene& s) { return s.port + "|touch " + s.mark(); }),
        port_case("command_substitution", [](const scene& s) { return "$(touch " + s.mark() + ")" + s.port; }),
        port_case("backquotes", [](const scene& s) { return "`touch " + s.mark() + "`" + s.port; }),
        port_case("tcl_bracket_command", [](const scene& s) { return "[exec touch " + s.mark() + "]" + s.port; }),
        port_case("tcl_exit", [](const scene&) { return "[exit 1]"; }),
        port_case("tcl_braces", [](const scene& s) { return "{" + s.port + "}"; }),
        port_case("single_quotes", [](const scene& s) { return "'" + s.port + "'"; }),
        port_case("double_quotes", [](const scene& s) { return "\"" + s.port + "\""; }),
        port_case("trailing_space", [](const scene& s) { return s.port + " "; }),
        port_case("leading_space", [](const scene& s) { return " " + s.port; }),
        port_case("two_words", [](const scene& s) { return s.port + " " + s.port; }),
        port_case("trailing_newline", [](const scene& s) { return s.port + "\n"; }),
        port_case("variable_reference", [](const scene&) { return "$HOME"; }),
        pin_case("pin_with_a_second_command", 1, "HV1;sx! oe"),
        pin_case("pin_with_a_frame_of_its_own", 12, "GND\r\x01\x01sx! oe"),
        pin_case("pin_as_command_substitution", 3, "$(id)"),
        pin_case("pin_as_tcl_command", 9, "[exit 1]"),
        pin_case("pin_of_two_words", 6, "HV1 HV2"),
        // The parser's share.
        {"no_arguments", literally({}), 2, "--port is required"},
        {"eleven_pins",
         literally({"-p", "/dev/null", "tube.cfg", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND",
                    "GND"}),
         2, "pin12 is required"},
        {"thirteen_pins",
         literally({"-p", "/dev/null", "tube.cfg", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND", "GND",
                    "GND", "GND", "GND"}),
         2, "not expected: GND"},
    };
}

std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class bad_command_line : public ::testing::TestWithParam<bad_input_case> {
protected:
    void SetUp() override {
        char name[] = "/tmp/vorlix-bad-input-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        s.port = box.port_name();
        s.dir = name;
        std::ofstream(s.plain_file()) << "keep me\n";
        ASSERT_EQ(::mkfifo(s.fifo().c_str(), 0600), 0);
        // Held open for reading, so that what anybody writes into the pipe stays to be seen.
        fifo_reader = ::open(s.fifo().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fifo_reader, 0);
        ::stat(s.plain_file().c_str(), &plain_before);
    }

    void TearDown() override {
        if (fifo_reader >= 0) ::close(fifo_reader);
        fs::remove_all(s.dir);
    }

    sim::box_simulator box;
    scene s;
    int fifo_reader = -1;
    struct stat plain_before {};
};

TEST_P(bad_command_line, gives_a_clear_error_and_a_non_zero_exit_and_sends_nothing) {
    const auto& c = GetParam();
    const auto arguments = c.arguments(s);
    auto run = testing::run_program(tool, arguments, 20s);
    ASSERT_FALSE(run.timed_out);
    EXPECT_EQ(run.exit_status, c.exit_status) << run.err;
    EXPECT_NE((run.out + run.err).find(c.error_text), std::string::npos)
        << "stdout: " << run.out.substr(0, 300) << "\nstderr: " << run.err.substr(0, 300);
    if (c.exit_status == 1) {
        EXPECT_EQ(run.err.rfind("vorlix: serial port error: ", 0), 0u) << run.err.substr(0, 300);
        // One line, even when the name itself holds a line feed; then at
        // most one line of advice.
        const auto report_end = run.err.find('\n');
        ASSERT_NE(report_end, std::string::npos) << run.err.substr(0, 300);
        const auto hint = run.err.substr(report_end + 1);
        if (!hint.empty()) {
            EXPECT_EQ(hint.rfind("vorlix: hint: ", 0), 0u) << run.err.substr(0, 300);
            EXPECT_EQ(std::count(hint.begin(), hint.end(), '\n'), 1) << run.err.substr(0, 300);
        }
        EXPECT_EQ(run.err.back(), '\n');
    }

    std::this_thread::sleep_for(100ms);  // whatever was written has reached the box
    EXPECT_EQ(box.received(), "");
    EXPECT_FALSE(fs::exists(s.mark()));
    EXPECT_EQ(file_text(s.plain_file()), "keep me\n");
    struct stat plain_after {};
    ::stat(s.plain_file().c_str(), &plain_after);
    EXPECT_EQ(plain_after.st_mtim.tv_nsec, plain_before.st_mtim.tv_nsec);
    EXPECT_EQ(plain_after.st_mtim.tv_sec, plain_before.st_mtim.tv_sec);
    char byte = 0;
    EXPECT_LT(::read(fifo_reader, &byte, 1), 1) << "the named pipe got bytes";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(s.dir)) left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"fifo", "plain.txt"}));
}

INSTANTIATE_TEST_SUITE_P(cases, bad_command_line, ::testing::ValuesIn(bad_inputs()),
                         [](const ::testing::TestParamInfo<bad_input_case>& info) { return info.param.name; });

// The configuration file name is taken and never read, opened or run: any
// text there, however odd, changes nothing; and a port under a name outside
// ASCII is a port like any other.
TEST(odd_but_valid_command_line, file_name_is_never_interpreted_and_a_non_ascii_port_name_works) {
    char name[] = "/tmp/vorlix-odd-input-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const fs::path dir = name;
    const std::string mark = (dir / "made").string();
    sim::box_options options;
    options.link_path = (dir / "b\xC3\xB6x-\xE2\x82\xAC").string();
    sim::box_simulator box(options);

    for (const std::string& file_name :
         {std::string("$(touch ") + mark + ")", "; touch " + mark, "[exec touch " + mark + "]",
          std::string(longest_argument, 'f'), std::string("r\xC3\xB6hre\xFF.cfg"), std::string()}) {
        std::vector<std::string> arguments{"-p", options.link_path, file_name};
        arguments.insert(arguments.end(), good_pins.begin(), good_pins.end());
        auto run = testing::run_program(tool, arguments, 20s);
        EXPECT_EQ(run.exit_status, 0) << run.err;
        EXPECT_FALSE(fs::exists(mark));
    }
    EXPECT_EQ(box.commands().size(), 6u * 17u);
    EXPECT_TRUE(box.state().output_enabled);
    box.stop();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vorlix::faults
