// The tool's tube options in the process, on a fake port: setups with roles
// held to their rules (or the rules skipped on request), --check, the
// options that do not go together, and what --tube and --tubes print.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "check_command.hpp"
#include "fake_port.hpp"
#include "program.hpp"
#include "tube_table.hpp"
#include "vorlix/tube_library.hpp"

namespace vorlix::testing {
namespace {

namespace fs = std::filesystem;

// A 12AX7 in series wiring; "{4}" and "{9}" stand for the sources of pins 4
// and 9, and "{roles}" for the [roles] table or nothing.
std::string twelve_ax7(const std::string& pin4, const std::string& pin9, bool roles = true) {
    std::string text =
        "tube = \"12AX7\"\naliases = [\"ECC83\"]\nbase = \"noval\"\nheater_volts = 12.6\n"
        "heater_amps = 0.15\nnotes = \"Pin 9 stays open.\"\n[pins]\n1 = \"HV1\"\n2 = \"NEGV\"\n"
        "3 = \"GND\"\n4 = \"" +
        pin4 + "\"\n5 = \"HEATER2\"\n6 = \"HV2\"\n7 = \"NEGV\"\n8 = \"GND\"\n9 = \"" + pin9 + "\"\n";
    if (roles)
        text +=
            "[roles]\n1 = \"plate:2\"\n2 = \"grid:2\"\n3 = \"cathode:2\"\n4 = \"heater\"\n5 = \"heater\"\n"
            "6 = \"plate\"\n7 = \"grid\"\n8 = \"cathode\"\n9 = \"heater-tap\"\n";
    return text;
}

class tube_commands : public ::testing::Test {
protected:
    std::shared_ptr<fake_box> box = std::make_shared<fake_box>();
    std::ostringstream out;
    std::ostringstream err;
    fs::path dir = fs::temp_directory_path() / ("vorlix-tube-commands-" + std::to_string(::getpid()));

    tube_commands() {
        box->responder = healthy_reply;
        fs::create_directories(dir);
    }
    ~tube_commands() override { fs::remove_all(dir); }

    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "vorlix");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        return run_program(static_cast<int>(argv.size()), argv.data(), fake_opener(box), out, err,
                           [] { return std::vector<port_info>{}; });
    }

    std::string file(const std::string& name, const std::string& text) {
        auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    }
};

TEST_F(tube_commands, a_setup_whose_wiring_breaks_a_rule_is_refused_before_the_box_is_opened) {
    const auto setup = file("12AX7.toml", twelve_ax7("HV1", "HEATER1"));
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", setup}), 2);
    EXPECT_TRUE(box->opened_names.empty());
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "vorlix: error: " + setup + ": pin 4 is a heater: HV1 there would destroy the tube\n" +
                             "vorlix: error: " + setup +
                             ": pin 9 is a heater tap: HEATER1 there needs both heater ends on the other heater "
                             "supply\n");
}

TEST_F(tube_commands, the_expert_option_sends_it_anyway_and_says_which_rules_it_skipped) {
    const auto setup = file("12AX7.toml", twelve_ax7("HV1", "NULL"));
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", "--ignore-roles", setup}), 0) << err.str();
    EXPECT_EQ(box->commands().size(), 17u);
    EXPECT_EQ(box->commands()[7], "sx! 4 HV1");
    EXPECT_EQ(err.str(), "vorlix: warning: the wiring rules were skipped (--ignore-roles)\nvorlix: warning: " + setup +
                             ": pin 4 is a heater: HV1 there would destroy the tube\n");
}

TEST_F(tube_commands, a_setup_without_roles_is_sent_as_it_always_was) {
    const auto setup = file("plain.toml", twelve_ax7("HV1", "HEATER1", false));
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", setup}), 0) << err.str();
    EXPECT_EQ(box->commands().size(), 17u);
    EXPECT_EQ(err.str(), "");
    // Its notes are shown before sending.
    EXPECT_EQ(out.str().rfind("Notes: Pin 9 stays open.\nConnecting to vorlix at  /dev/ttyACM0\n", 0), 0u) << out.str();
}

TEST_F(tube_commands, check_reports_each_file_and_fails_when_any_is_unsound) {
    const auto sound = file("sound.toml", twelve_ax7("HEATER1", "NULL"));
    const auto unsound = file("unsound.toml", twelve_ax7("GND", "NULL"));
    const auto broken = file("broken.toml", "[pins]\n1 = \"HV3\"\n");
    EXPECT_EQ(run({"--check", sound}), 0);
    EXPECT_EQ(out.str(), sound + ": ok\n");
    out.str("");
    EXPECT_EQ(run({"--check", sound, unsound, broken}), 2);
    EXPECT_EQ(out.str(), sound + ": ok\n" + unsound +
                             ": pin 4 is a heater: GND there is no heater supply; a heater takes HEATER1, HEATER2 or "
                             "NULL\n" +
                             broken + ":2:5: unknown source name \"HV3\" for pin 1; it must be in " +
                             "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}\n");
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(box->opened_names.empty());
}

struct usage_case {
    const char* what;
    std::vector<std::string> args;  // "SETUP": a sound setup file with roles; "PLAIN": one without
    std::string message;            // in the line after "vorlix: error: "
};

class tube_usage : public tube_commands, public ::testing::WithParamInterface<usage_case> {};

TEST_P(tube_usage, is_a_usage_error_and_sends_nothing) {
    const auto setup = file("sound.toml", twelve_ax7("HEATER1", "NULL"));
    const auto plain = file("plain.toml", twelve_ax7("HEATER1", "NULL", false));
    auto args = GetParam().args;
    for (auto& arg : args) arg = arg == "SETUP" ? setup : arg == "PLAIN" ? plain : arg;
    EXPECT_EQ(run(args), 2);
    const auto line = err.str().substr(err.str().find("vorlix: error: "));
    EXPECT_NE(line.find(GetParam().message), std::string::npos) << err.str();
    EXPECT_TRUE(box->opened_names.empty());
}

const std::vector<std::string> typed_pins{"tube", "GND", "GND", "GND", "HEATER1", "HEATER2", "GND",
                                          "GND",  "GND", "GND", "GND", "GND",     "GND"};

std::vector<std::string> with_typed_pins(std::vector<std::string> args) {
    args.insert(args.end(), typed_pins.begin(), typed_pins.end());
    return args;
}

INSTANTIATE_TEST_SUITE_P(
    options, tube_usage,
    ::testing::Values(
        usage_case{"warm_up_without_enable",
                   {"-p", "P", "--warm-up", "5", "--no-enable", "SETUP"},
                   "--warm-up: does not go with --no-enable: a warm-up enables the outputs"},
        usage_case{"warm_up_with_typed_pins", with_typed_pins({"-p", "P", "--warm-up", "5"}),
                   "--warm-up: needs --tube or a setup file with [roles]: it must know the heater pins"},
        usage_case{"warm_up_of_no_time", {"-p", "P", "--warm-up", "0", "SETUP"}, "--warm-up: SECONDS must be above 0"},
        usage_case{"warm_up_past_reason", {"-p", "P", "--warm-up", "3000", "SETUP"}, "--warm-up: SECONDS must be"},
        usage_case{"warm_up_without_roles",
                   {"-p", "P", "--warm-up", "5", "PLAIN"},
                   "plain.toml: --warm-up needs the roles of the pins ([roles]) to know which are the heater's"},
        usage_case{"tube_and_a_file", {"-p", "P", "--tube", "12AX7", "SETUP"}, "--tube: takes no setup file"},
        usage_case{"tube_and_off", {"-p", "P", "--tube", "12AX7", "--off"}, "--tube: does not go with --off"},
        usage_case{"check_and_a_port", {"-p", "P", "--check", "SETUP"}, "--check: takes no --port"},
        usage_case{"tubes_and_a_word_more", {"--tubes", "12A", "EL"}, "--tubes: At Most 1 required but received 2"},
        usage_case{"check_of_nothing", {"--check"}, "--check: 1 required FILE|NAME missing"}),
    [](const auto& info) { return std::string(info.param.what); });

// Two folders of tube files: the shipped one and a user's.
class tube_folder_pair : public tube_commands {
protected:
    fs::path shipped = dir / "shipped";
    fs::path user = dir / "user";

    tube_folder_pair() {
        fs::create_directories(shipped);
        fs::create_directories(user);
        std::ofstream(shipped / "12AX7.toml") << twelve_ax7("HEATER1", "NULL");
        std::ofstream(shipped / "EL34.toml")
            << "tube = \"EL34\"\nbase = \"octal\"\nheater_volts = 6.3\nheater_amps = 1.5\n[pins]\n1 = \"GND\"\n"
               "2 = \"HEATER1\"\n3 = \"HV1\"\n4 = \"HV2\"\n5 = \"NEGV\"\n7 = \"HEATER2\"\n8 = \"GND\"\n[roles]\n"
               "1 = \"suppressor\"\n2 = \"heater\"\n3 = \"plate\"\n4 = \"screen\"\n5 = \"grid\"\n6 = \"nc\"\n"
               "7 = \"heater\"\n8 = \"cathode\"\n";
        std::ofstream(user / "6AX7.toml") << "tube = \"6AX7\"\n[pins]\n";
    }
};

TEST_F(tube_folder_pair, the_list_shows_name_aliases_base_and_heater_and_marks_the_users_files) {
    const tube_library library(shipped, user);
    print_tube_list(library.list(), out);
    EXPECT_EQ(out.str(),
              "12AX7  ECC83  noval  12.6 V 0.15 A\n"
              "6AX7   -      -      -              (user file)\n"
              "EL34   -      octal  6.3 V 1.5 A\n");
}

TEST_F(tube_folder_pair, check_takes_a_word_without_a_folder_or_toml_for_a_library_name) {
    const tube_catalogue tubes({shipped, user});
    EXPECT_EQ(check_command({"ecc83", "el34"}, tubes, out), 0);
    EXPECT_EQ(out.str(), "ecc83: ok\nel34: ok\n");
    out.str("");
    EXPECT_EQ(check_command({"EL34B", "EL43"}, tubes, out), 2);
    EXPECT_EQ(out.str(),
              "EL34B: no tube \"EL34B\" in the library; did you mean EL34 (octal)?\n"
              "EL43: no tube \"EL43\" in the library; no close match\n");
}

TEST_F(tube_folder_pair, a_name_found_the_quick_way_is_the_one_the_whole_library_gives) {
    // A user's file in place of the shipped 12AX7, under a file name of its own.
    std::ofstream(user / "my-ecc83.toml") << "tube = \"12ax7\"\n[pins]\n1 = \"GND\"\n";
    const tube_catalogue tubes(tube_folders{shipped, user});
    for (const char* name : {"12AX7", "12ax7", "EL34", "6ax7"}) {
        const auto quick = tubes.find(name);
        const auto& whole = tubes.library().at(name);
        EXPECT_EQ(quick.file, whole.file) << name;
        EXPECT_EQ(quick.setup, whole.setup) << name;
        EXPECT_EQ(quick.user_file, whole.user_file) << name;
    }
    // The shipped 12AX7's alias went with it.
    EXPECT_THROW(tubes.find("ECC83"), unknown_tube);
}

TEST_F(tube_folder_pair, the_quick_way_is_taken_only_while_the_user_folder_holds_no_tube_file) {
    fs::remove(user / "6AX7.toml");
    std::ofstream(user / "notes.txt") << "not a tube file\n";
    const auto quick = quick_tube({shipped, user}, "el34");
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->file, shipped / "EL34.toml");
    EXPECT_FALSE(quick_tube({shipped, user}, "ECC83")) << "an alias needs the whole library";

    // A file of the user's that no one can read may still stand for the type.
    fs::create_directory(user / "EL34.toml");
    EXPECT_FALSE(quick_tube({shipped, user}, "el34"));
    std::vector<std::string> warnings;
    const tube_catalogue tubes(tube_folders{shipped, user}, [&](const std::string& line) { warnings.push_back(line); });
    EXPECT_THROW(tubes.find("EL34"), refused_tube);
    EXPECT_EQ(tubes.find("12ax7").file, shipped / "12AX7.toml");
    EXPECT_EQ(warnings, (std::vector<std::string>{"user tube file skipped: " + (user / "EL34.toml").string() +
                                                  ": is a directory, not a setup file"}))
        << "once, however often the library is asked";
}

TEST_F(tube_folder_pair, the_card_shows_the_twelve_pins_with_their_roles_the_notes_and_the_heater) {
    const tube_library library(shipped, user);
    print_tube_card(library.at("ecc83").setup, out);
    EXPECT_EQ(out.str(),
              "Tube: 12AX7 (ECC83)\n"
              "Base: noval\n"
              "Pin  Role        Source\n"
              " 1   plate:2     HV1\n"
              " 2   grid:2      NEGV\n"
              " 3   cathode:2   GND\n"
              " 4   heater      HEATER1\n"
              " 5   heater      HEATER2\n"
              " 6   plate       HV2\n"
              " 7   grid        NEGV\n"
              " 8   cathode     GND\n"
              " 9   heater-tap  NULL\n"
              "10   -           NULL\n"
              "11   -           NULL\n"
              "12   -           NULL\n"
              "Notes: Pin 9 stays open.\n"
              "Heater: 12.6 V 0.15 A\n");
}

}  // namespace
}  // namespace vorlix::testing
