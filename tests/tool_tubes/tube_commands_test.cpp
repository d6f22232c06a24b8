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
#include "tool_with_library.hpp"
#include "tube_table.hpp"
#include "vorlix/tool.hpp"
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

TEST_F(tube_commands, a_setup_without_roles_is_sent_as_it_always_was_but_not_unseen) {
    const auto setup = file("plain.toml", twelve_ax7("HV1", "HEATER1", false));
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", setup}), 0) << err.str();
    EXPECT_EQ(box->commands().size(), 17u);
    EXPECT_EQ(err.str(), "vorlix: " + setup + " has no [roles]: no wiring rule was applied\n");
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

TEST_F(tube_commands, a_grid_on_ground_under_a_live_plate_is_sent_and_checked_with_a_warning) {
    const auto setup = file("12AX7.toml", twelve_ax7("HEATER1", "NULL"));
    std::string text = twelve_ax7("HEATER1", "NULL");
    const std::string biased = "7 = \"NEGV\"";
    text.replace(text.find(biased), biased.size(), "7 = \"GND\"");
    const auto grounded = file("grounded.toml", text);
    const std::string warning = grounded +
                                ": pin 7 is a control grid: GND there leaves it without bias while its plate, pin 6, "
                                "has HV2; the plate current may pass the tube's ratings (NEGV biases it)";
    EXPECT_EQ(run({"-p", "/dev/ttyACM0", grounded}), 0) << err.str();
    EXPECT_EQ(box->commands().size(), 17u);
    EXPECT_EQ(err.str(), "vorlix: warning: " + warning + "\n");
    err.str("");
    out.str("");
    EXPECT_EQ(run({"--check", grounded, setup}), 0);
    EXPECT_EQ(out.str(), grounded + ": ok\n" + grounded + ": warning:" + warning.substr(grounded.size() + 1) + "\n" +
                             setup + ": ok\n");
}

TEST_F(tube_commands, check_and_the_card_of_a_filament_type_say_the_heater_supply_must_be_referred_to_ground) {
    const auto setup = file("2A3.toml",
                            "tube = \"2A3\"\nbase = \"UX4\"\nheater_volts = 2.5\n[pins]\n1 = \"HEATER1\"\n2 = \"HV1\"\n"
                            "3 = \"NEGV\"\n4 = \"HEATER2\"\n[roles]\n1 = \"filament\"\n2 = \"plate\"\n3 = \"grid\"\n"
                            "4 = \"filament\"\n");
    const std::string note =
        "the plate current returns through the heater supply, which must be referred to GND (for example its HEATER2 "
        "side tied to ground) or the filament floats up toward the plate voltage\n";
    EXPECT_EQ(run({"--check", setup}), 0);
    EXPECT_EQ(out.str(), setup + ": ok\n" + setup + ": filament: " + note);
    out.str("");
    print_tube_card(load_setup(setup), out);
    EXPECT_EQ(out.str().substr(out.str().find("Heater:")), "Heater: 2.5 V\nFilament: " + note);
}

TEST_F(tube_commands, check_fails_for_any_fault_and_else_for_any_setup_it_could_not_check) {
    const auto sound = file("sound.toml", twelve_ax7("HEATER1", "NULL"));
    const auto unsound = file("unsound.toml", twelve_ax7("GND", "NULL"));
    const auto plain = file("plain.toml", twelve_ax7("HEATER1", "NULL", false));
    const std::string not_checked = plain + ": not checked: it has no [roles], so no wiring rule applies\n";
    struct row {
        std::vector<std::string> items;
        int status;
        std::string out;
    };
    const std::vector<row> rows = {
        {{plain}, 1, not_checked},
        {{sound, plain}, 1, sound + ": ok\n" + not_checked},
        {{plain, unsound},
         2,
         not_checked + unsound +
             ": pin 4 is a heater: GND there is no heater supply; a heater "
             "takes HEATER1, HEATER2 or NULL\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.out);
        out.str("");
        auto args = r.items;
        args.insert(args.begin(), "--check");
        EXPECT_EQ(run(args), r.status);
        EXPECT_EQ(out.str(), r.out);
    }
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
        usage_case{"warm_up_too_short_to_be_one",
                   {"-p", "P", "--warm-up", "0.0004", "SETUP"},
                   "--warm-up: SECONDS must be at least 0.001: a shorter one is no warm-up"},
        usage_case{"warm_up_without_roles",
                   {"-p", "P", "--warm-up", "5", "PLAIN"},
                   "plain.toml: --warm-up needs the roles of the pins ([roles]) to know which are the heater's"},
        usage_case{"tube_and_a_file", {"-p", "P", "--tube", "12AX7", "SETUP"}, "--tube: takes no setup file"},
        usage_case{"tube_and_off", {"-p", "P", "--tube", "12AX7", "--off"}, "--tube: does not go with --off"},
        usage_case{"tube_twice", {"-p", "P", "--tube", "12AX7", "--tube=EL34"}, "--tube: was given twice"},
        usage_case{
            "warm_up_twice", {"-p", "P", "--warm-up", "5", "--warm-up", "9", "SETUP"}, "--warm-up: was given twice"},
        usage_case{"check_and_a_port", {"-p", "P", "--check", "SETUP"}, "--check: takes no --port"},
        usage_case{"tubes_and_a_word_more", {"--tubes", "12A", "EL"}, "--tubes: At Most 1 required but received 2"},
        usage_case{"check_of_nothing", {"--check"}, "--check: 1 required FILE|NAME missing"},
        usage_case{"new_tube_and_a_port", {"-p", "P", "--new-tube", "MINE"}, "--new-tube: takes no --port"},
        usage_case{"new_tube_and_check", {"--new-tube", "MINE", "--check", "SETUP"}, "--check: takes no --new-tube"},
        usage_case{"new_tube_twice", {"--new-tube", "A", "--new-tube=B"}, "--new-tube: was given twice"},
        usage_case{"replace_alone", {"--replace"}, "--replace: needs --new-tube"},
        usage_case{"like_with_a_run", {"-p", "P", "--like", "EL34", "SETUP"}, "--like: needs --new-tube"}),
    [](const auto& info) { return std::string(info.param.what); });

// Two folders of tube files: the shipped one and a user's.
class tube_folder_pair : public tube_commands {
protected:
    fs::path shipped = dir / "shipped";
    fs::path user = dir / "user";

    // The tool with these folders as its library.
    int run_with_library(std::vector<std::string> args) {
        return run_tool_with_library(std::move(args), box, out, err, {shipped, user});
    }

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

TEST_F(tube_folder_pair, a_user_file_no_one_can_read_still_stands_for_its_type) {
    fs::create_directory(user / "EL34.toml");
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
              "Pin  Role  Source\n"
              " 1   p(2)  HV1\n"
              " 2   g(2)  NEGV\n"
              " 3   k(2)  GND\n"
              " 4   h     HEATER1\n"
              " 5   h     HEATER2\n"
              " 6   p     HV2\n"
              " 7   g     NEGV\n"
              " 8   k     GND\n"
              " 9   ht    NULL\n"
              "10   -     NULL\n"
              "11   -     NULL\n"
              "12   -     NULL\n"
              "Notes: Pin 9 stays open.\n"
              "Heater: 12.6 V 0.15 A\n");
}

TEST(tube_card, gives_a_tapped_heater_the_figures_of_the_wiring_its_pins_make) {
    const std::string roles = "[roles]\n4 = \"heater\"\n5 = \"heater\"\n9 = \"heater-tap\"\n";
    const std::string both_pairs =
        "heater_volts = 12.6\nheater_amps = 0.15\nparallel_heater_volts = 6.3\nparallel_heater_amps = 0.3\n";
    struct row {
        const char* what;
        std::string text;
        std::string heater;
    };
    const std::vector<row> rows = {
        {"in series", both_pairs + "[pins]\n4 = \"HEATER1\"\n5 = \"HEATER2\"\n" + roles, "Heater: 12.6 V 0.15 A\n"},
        {"in parallel", both_pairs + "[pins]\n4 = \"HEATER2\"\n5 = \"HEATER2\"\n9 = \"HEATER1\"\n" + roles,
         "Heater: 6.3 V 0.3 A\n"},
        {"cold", both_pairs + "[pins]\n" + roles, "Heater: not lit in series or in parallel\n"},
        {"no figures", "[pins]\n" + roles, "Heater: not given\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        std::ostringstream out;
        print_tube_card(parse_setup(r.text, "tapped.toml"), out);
        EXPECT_TRUE(out.str().ends_with(r.heater)) << out.str();
    }
}

// A type whose file has no roles: the rules cannot judge it, so --tube
// sends it only when told to.
TEST_F(tube_folder_pair, a_type_without_roles_is_sent_only_with_the_expert_option) {
    const auto plain = shipped / "6C4.toml";
    std::ofstream(plain) << "tube = \"6C4\"\n[pins]\n1 = \"HV1\"\n2 = \"HEATER1\"\n";
    EXPECT_EQ(run_with_library({"-p", "/dev/ttyACM0", "--tube", "6c4"}), 2);
    EXPECT_TRUE(box->opened_names.empty());
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "vorlix: error: 6c4 (" + plain.string() + ") has no [roles]; --ignore-roles sends it anyway\n");

    err.str("");
    EXPECT_EQ(run_with_library({"-p", "/dev/ttyACM0", "--ignore-roles", "--tube", "6c4"}), 0) << err.str();
    EXPECT_EQ(box->commands().size(), 17u);
    EXPECT_EQ(box->commands()[4], "sx! 1 HV1");
    EXPECT_EQ(err.str(), "vorlix: " + plain.string() + " has no [roles]: no wiring rule was applied\n");
}

TEST_F(tube_folder_pair, a_file_that_names_a_library_type_with_other_roles_is_refused_naming_the_pins) {
    // The shipped 12AX7's wiring, with pin 4 called a plate: the rules
    // would take HV on it.
    std::string text = twelve_ax7("HEATER1", "NULL");
    text.replace(text.find("4 = \"heater\""), 12, "4 = \"plate\"");
    text.replace(text.find("tube = \"12AX7\""), 14, "tube = \"ecc83\"");
    const auto mine = file("mine.toml", text);
    const std::string line = mine + ": pin 4 is a heater in the library's 12AX7; this file calls it a plate";

    EXPECT_EQ(run_with_library({"-p", "/dev/ttyACM0", mine}), 2);
    EXPECT_TRUE(box->opened_names.empty());
    EXPECT_EQ(err.str(), "vorlix: error: " + line + "\n");
    EXPECT_EQ(run_with_library({"--check", mine}), 2);
    EXPECT_EQ(out.str(), line + "\n");

    // In the user's folder a file is the user's 12AX7, its roles as it has
    // them (here without the heater's tap).
    std::string without_tap = twelve_ax7("HEATER1", "NULL");
    without_tap.erase(without_tap.find("9 = \"heater-tap\"\n"));
    std::ofstream(user / "mine.toml") << without_tap;
    out.str("");
    err.str("");
    EXPECT_EQ(run_with_library({"-p", "/dev/ttyACM0", "--tube", "12AX7"}), 0) << err.str();
    EXPECT_EQ(out.str().rfind("Tube: 12AX7 (ECC83) (user file", 0), 0u) << out.str();
    out.str("");
    EXPECT_EQ(run_with_library({"--check", (user / "mine.toml").string(), (shipped / "12AX7.toml").string()}), 0);
    EXPECT_EQ(out.str(), (user / "mine.toml").string() + ": ok\n" + (shipped / "12AX7.toml").string() + ": ok\n");
}

TEST_F(tube_folder_pair, a_file_that_names_a_type_is_still_sent_when_the_library_cannot_be_read_and_says_so) {
    const auto sound = file("sound.toml", twelve_ax7("HEATER1", "NULL"));
    fs::remove_all(shipped);
    EXPECT_EQ(run_with_library({"-p", "/dev/ttyACM0", sound}), 0);
    EXPECT_EQ(box->commands().size(), 17u);
    EXPECT_EQ(err.str().rfind("vorlix: warning: " + sound + ": not compared with the tube library's 12AX7: ", 0), 0u)
        << err.str();
    out.str("");
    EXPECT_EQ(run_with_library({"--check", sound}), 1);
    EXPECT_EQ(out.str().rfind(sound + ": not compared with the tube library's 12AX7: ", 0), 0u) << out.str();
}

}  // namespace
}  // namespace vorlix::testing
