#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>

#include "vorlix/tube_setup.hpp"
#ifndef _WIN32
#include "blocking_files.hpp"
#endif

namespace vorlix {
namespace {

namespace fs = std::filesystem;

// A scratch directory of its own for each test, removed afterwards.
class setup_file_test : public ::testing::Test {
protected:
    fs::path dir;

    setup_file_test() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("vorlix-setup-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~setup_file_test() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const std::string& text) {
        auto path = dir / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

socket_sources pins_of(std::vector<std::pair<int, source>> set) {
    socket_sources pins{};
    for (auto& [pin, given] : set) pins[static_cast<std::size_t>(pin - 1)] = given;
    return pins;
}

TEST_F(setup_file_test, a_good_file_gives_sources_named_in_any_letter_case_and_null_for_pins_left_out) {
    auto path = write("tube.toml",
                      "# a comment, gr\xc3\xbc\xc3\x9f\n"
                      "tube = \"12AX7 \\\"\xc3\xa4\\\"\"   # name \xef\xb6\xbf\n"
                      "description = '''two \xc3\xa4 \"\"\" \n"
                      "lines'''\n"
                      "\n"
                      "[pins]\n"
                      "1 = \"hv1\"\n"
                      "12 = \"Heater2\"\n"
                      "6 = 'negv'\n");
    auto setup = load_setup(path);
    EXPECT_EQ(setup.tube, "12AX7 \"\xc3\xa4\"");
    EXPECT_EQ(setup.description, "two \xc3\xa4 \"\"\" \nlines");
    EXPECT_EQ(setup.pins, pins_of({{1, source::hv1}, {6, source::negv}, {12, source::heater2}}));
}

// Each name as a file may write it, the source it stands for, and how the
// writer gives it back.
TEST(setup_pins, every_source_name_is_read_into_its_source_and_written_back_in_capitals) {
    const std::tuple<const char*, source, const char*> names[] = {
        {"null", source::null, "NULL"},
        {"Hv1", source::hv1, "HV1"},
        {"hv2", source::hv2, "HV2"},
        {"gNd", source::gnd, "GND"},
        {"NegV", source::negv, "NEGV"},
        {"heater1", source::heater1, "HEATER1"},
        {"HEATER2", source::heater2, "HEATER2"},
    };
    for (const auto& [written, expected, capitals] : names) {
        SCOPED_TRACE(written);
        const auto setup = parse_setup("[pins]\n11 = \"" + std::string(written) + "\"\n", "one.toml");
        EXPECT_EQ(setup.pins, pins_of({{11, expected}}));
        EXPECT_NE(format_setup(setup).find("\n11 = \"" + std::string(capitals) + "\"\n"), std::string::npos);
    }
}

TEST_F(setup_file_test, a_byte_order_mark_at_the_start_is_no_part_of_the_text) {
    auto setup = load_setup(write("marked.toml", "\xef\xbb\xbf# written on Windows\r\n[pins]\r\n1 = \"GND\"\r\n"));
    EXPECT_EQ(setup.pins, pins_of({{1, source::gnd}}));
}

TEST_F(setup_file_test, tube_and_description_are_optional_and_an_empty_pin_table_is_all_null) {
    auto setup = load_setup(write("bare.toml", "[pins]\n"));
    EXPECT_EQ(setup, tube_setup{});
    auto inline_table = load_setup(write("inline.toml", "pins = { 3 = \"GND\" }\n"));
    EXPECT_EQ(inline_table.pins, pins_of({{3, source::gnd}}));
}

const std::string outside_quotes =
    "a character outside ASCII outside quotes; keys, numbers and names are plain ASCII, other text goes in quotes";

struct bad_file {
    const char* what;
    std::string text;
    std::string message;  // after "<file>"
    std::string hint = {};
};

class rejected_setup : public setup_file_test, public ::testing::WithParamInterface<bad_file> {};

TEST_P(rejected_setup, names_the_file_and_the_place) {
    auto path = write("bad.toml", GetParam().text);
    try {
        load_setup(path);
        ADD_FAILURE() << "no error";
    } catch (const setup_error& error) {
        EXPECT_EQ(error.what(), path.string() + GetParam().message);
        EXPECT_EQ(error.hint(), GetParam().hint);
        EXPECT_EQ(error.text_with_hint(), error.what() + (GetParam().hint.empty() ? "" : "\nhint: " + GetParam().hint));
        EXPECT_FALSE(error.code()) << "a fault of the text is no system error";
    }
}

// Names: the box's own short names are none of ours (the hint names ours);
// numbers: out of range,
// leading zero, not a number, a dotted key; values that are no names; keys
// given twice, quoted or not; keys that are no part of a setup; the
// parser's own faults with their position; files that are no setup at all;
// a byte-order mark anywhere but at the start.
INSTANTIATE_TEST_SUITE_P(
    files, rejected_setup,
    ::testing::Values(
        bad_file{"box_name", "[pins]\n1 = \"HV1\"\n4 = \"NV1\"\n",
                 ":3:5: unknown source name \"NV1\" for pin 4; it must be in "
                 "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}",
                 "NV1 is the box's name for NEGV; the command line and setup files use NEGV"},
        bad_file{"box_name_in_lower_case", "[pins]\n7 = \"htr1\"\n",
                 ":2:5: unknown source name \"htr1\" for pin 7; it must be in "
                 "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}",
                 "HTR1 is the box's name for HEATER1; the command line and setup files use HEATER1"},
        bad_file{"unknown_name", "[pins]\n3 = \"HV3\"\n",
                 ":2:5: unknown source name \"HV3\" for pin 3; it must be in "
                 "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}"},
        bad_file{"name_with_blank", "[pins]\n2 = \"HV1 \"\n",
                 ":2:5: unknown source name \"HV1 \" for pin 2; it must be in "
                 "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}"},
        bad_file{"pin_13", "[pins]\n13 = \"GND\"\n", ":2:1: \"13\" is no pin number; the pins are 1 to 12"},
        bad_file{"pin_0", "[pins]\n  0 = \"GND\"\n", ":2:3: \"0\" is no pin number; the pins are 1 to 12"},
        bad_file{"leading_zero", "[pins]\n01 = \"GND\"\n", ":2:1: \"01\" is no pin number; the pins are 1 to 12"},
        bad_file{"word", "[pins]\npin1 = \"GND\"\n", ":2:1: \"pin1\" is no pin number; the pins are 1 to 12"},
        bad_file{"long_number", "[pins]\n4000000000000 = \"GND\"\n",
                 ":2:1: \"4000000000000\" is no pin number; the pins are 1 to 12"},
        bad_file{"number_value", "[pins]\n5 = 5\n", ":2:5: the source of pin 5 must be a name in quotes"},
        bad_file{"dotted_key", "[pins]\n1.0 = \"GND\"\n", ":2:1: \"1.0\" is no pin number; the pins are 1 to 12"},
        bad_file{"dotted_key_with_blanks_after_a_pin", "[pins]\n2 = \"GND\"\n 2 . '5' = \"GND\"\n",
                 ":3:2: \"2 . '5'\" is no pin number; the pins are 1 to 12"},
        bad_file{"inline_table", "[pins]\n1 = { 0 = \"GND\" }\n", ":2:5: the source of pin 1 must be a name in quotes"},
        bad_file{"pin_twice_bare_then_quoted", "[pins]\n12 = \"GND\"\n\"12\" = \"HV1\"\n",
                 ":3:1: pin 12 is given twice, first at line 2, column 1"},
        bad_file{"pin_twice_in_a_second_table", "[pins]\n3 = \"GND\"\n[tube]\n[pins]\n  3 = \"HV1\"\n",
                 ":4:2: \"pins\" is given twice, first at line 1, column 2"},
        bad_file{"no_pin_twice", "[pins]\n13 = \"GND\"\n13 = \"HV1\"\n",
                 ":3:1: \"13\" is no pin number; the pins are 1 to 12"},
        bad_file{"tube_twice", "tube = \"6SN7\"\ntube = \"6SN7\"\n[pins]\n",
                 ":2:1: \"tube\" is given twice, first at line 1, column 1"},
        bad_file{"after_a_byte_order_mark", "\xef\xbb\xbftube = 6\n[pins]\n", ":1:8: tube must be a text in quotes"},
        bad_file{"byte_order_mark_not_at_the_start",
                 "[pins]\n\xef\xbb\xbf"
                 "1 = \"GND\"\n",
                 ":2:1: " + outside_quotes},
        bad_file{"pins_not_a_table", "pins = [\"GND\"]\n",
                 ":1:8: pins must be a table: [pins] with lines such as 1 = \"GND\""},
        bad_file{"tube_not_text", "tube = 6\n[pins]\n", ":1:8: tube must be a text in quotes"},
        bad_file{"unknown_key", "[pins]\n[pin]\n",
                 ":2:2: unknown key \"pin\"; a setup holds tube, description, aliases, base, basing, heater_volts, "
                 "heater_amps, heater_amps_max, parallel_heater_volts, parallel_heater_amps, sources, notes and the "
                 "tables [pins] and [roles]"},
        bad_file{"empty", "", ": no table [pins]: a setup names the source of its pins there, such as 1 = \"GND\""},
        bad_file{"comment_only", "# nothing\n",
                 ": no table [pins]: a setup names the source of its pins there, such as 1 = \"GND\""},
        bad_file{"non_ascii_key", "\xc3\xa4 = 1\n", ":1:1: " + outside_quotes},
        bad_file{"non_ascii_after_a_value", "[pins] # \xc3\xa4\n1 = \"G\xc3\xa4\" \xef\xb6\xbf\n",
                 ":2:10: " + outside_quotes},
        bad_file{"zero_byte", std::string("[pins]\n1 = \"GND\"\x00\x01\x02", 19),
                 ":2:10: not a text file (a zero byte)"}),
    [](const auto& info) { return std::string(info.param.what); });

// The parser's wording is its own; the position is what a user needs.
TEST_F(setup_file_test, syntax_errors_carry_the_parsers_line_and_column) {
    struct row {
        std::string text;
        std::string place;
    };
    for (const auto& r : std::vector<row>{{"[pins]\n1 = \"GND\n", ":2:"},
                                          {"[pins]\n1 = \"GND\"\n1 = \"HV1\"\n", ":3:"},
                                          {"tube = \"6SN7\"\n[pins\n", ":2:"},
                                          {"[pins]\n1 = \"\xff\xfe\"\n", ":2:"}}) {
        auto path = write("syntax.toml", r.text);
        try {
            load_setup(path);
            ADD_FAILURE() << r.text;
        } catch (const setup_error& error) {
            std::string message = error.what();
            EXPECT_EQ(message.rfind(path.string() + r.place, 0), 0u) << message;
            EXPECT_GT(message.size(), path.string().size() + r.place.size() + 4) << message;
        }
    }
}

TEST_F(setup_file_test, files_that_cannot_be_read_say_why) {
    fs::create_directory(dir / "folder.toml");
    struct row {
        fs::path path;
        std::string message;
        std::error_code code;
    };
    for (const auto& r : std::vector<row>{
             {dir / "missing.toml", ": could not read the setup file: No such file or directory",
              std::make_error_code(std::errc::no_such_file_or_directory)},
             {dir / "folder.toml", ": is a directory, not a setup file",
              std::make_error_code(std::errc::is_a_directory)},
             {write("huge.toml", "#" + std::string(70000, 'x') + "\n[pins]\n"),
              ": too large for a setup file (more than 65536 bytes)",
              {}},
         }) {
        try {
            load_setup(r.path);
            ADD_FAILURE() << r.path;
        } catch (const setup_error& error) {
            EXPECT_EQ(error.what(), r.path.string() + r.message);
            EXPECT_EQ(error.code(), r.code) << r.path;
        }
    }
}

#ifdef _WIN32
const char* const null_device = "NUL";
#else
const char* const null_device = "/dev/null";
#endif

// A device reads as empty or never ends: neither is a setup, and neither is
// opened for writing.
TEST_F(setup_file_test, a_device_is_refused_for_reading_and_for_writing) {
    const fs::path device = null_device;
    try {
        load_setup(device);
        ADD_FAILURE() << "no error";
    } catch (const setup_error& error) {
        EXPECT_EQ(error.what(), device.string() + ": not a regular file");
        EXPECT_FALSE(error.code()) << "the name's fault, not the system's";
    }
    try {
        save_setup(device, tube_setup{});
        ADD_FAILURE() << "no error";
    } catch (const setup_error& error) {
        EXPECT_EQ(error.what(), device.string() + ": not a regular file");
        EXPECT_FALSE(error.code());
    }
}

#ifndef _WIN32
TEST_F(setup_file_test, a_pipe_or_a_terminal_is_refused_at_once) {
    using testing::named_pipe;
    using testing::pseudo_terminal;
    using testing::rescue;
    named_pipe pipe(dir / "pipe.toml");
    pseudo_terminal terminal;
    const auto refused = [](const std::function<void()>& use, const std::string& name) {
        try {
            use();
            ADD_FAILURE() << name << ": no error";
        } catch (const setup_error& error) {
            EXPECT_EQ(error.what(), name + ": not a regular file");
        }
    };
    {
        rescue unblock([&] { pipe.write_setup(); });
        refused([&] { load_setup(pipe.path()); }, pipe.path().string());
    }
    {
        rescue unblock([&] { pipe.drain(); });
        refused([&] { save_setup(pipe.path(), tube_setup{}); }, pipe.path().string());
    }
    refused([&] { save_setup(terminal.name(), tube_setup{}); }, terminal.name());
    rescue unblock([&] { terminal.hang_up(); });
    refused([&] { load_setup(terminal.name()); }, terminal.name());
}
#endif

TEST_F(setup_file_test, save_then_load_gives_the_same_setup) {
    tube_setup setup;
    setup.tube = "E\"C\\C 83";
    setup.description = "line one\nline two\ttab \x01 and \xc3\xa4";
    setup.pins = pins_of({{1, source::hv1},
                          {2, source::hv2},
                          {3, source::gnd},
                          {4, source::negv},
                          {5, source::heater1},
                          {6, source::heater2}});
    auto path = dir / "saved.toml";
    save_setup(path, setup);
    EXPECT_EQ(load_setup(path), setup);

    tube_setup plain;
    save_setup(path, plain);  // replaces the file; no tube, no description
    EXPECT_EQ(load_setup(path), plain);
}

TEST_F(setup_file_test, format_writes_every_pin_in_capitals) {
    tube_setup setup;
    setup.pins[0] = source::negv;
    auto text = format_setup(setup);
    EXPECT_NE(text.find("1  = \"NEGV\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("12 = \"NULL\"\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("tube ="), std::string::npos) << text;
}

TEST_F(setup_file_test, saving_into_a_missing_directory_names_the_file) {
    auto path = dir / "no" / "such.toml";
    try {
        save_setup(path, tube_setup{});
        ADD_FAILURE();
    } catch (const setup_error& error) {
        EXPECT_EQ(error.what(), path.string() + ": could not write the setup file: No such file or directory");
        EXPECT_EQ(error.code(), std::errc::no_such_file_or_directory);
    }
}

TEST(shipped_setups, the_6sn7_example_matches_the_readme) {
    auto setup = load_setup(VORLIX_TUBES_DIR "/6SN7.toml");
    EXPECT_EQ(setup.tube, "6SN7");
    EXPECT_EQ(setup.pins, pins_of({{1, source::negv},
                                   {2, source::hv1},
                                   {3, source::gnd},
                                   {4, source::negv},
                                   {5, source::hv2},
                                   {6, source::gnd},
                                   {7, source::heater1},
                                   {8, source::heater2}}));
}

}  // namespace
}  // namespace vorlix
