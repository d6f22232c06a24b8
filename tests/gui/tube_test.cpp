#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "file_size_limit.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix_sim/box_simulator.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

namespace fs = std::filesystem;

using sources = std::array<int, 12>;  // positions in NC HV1 HV2 GND NV1 HTR2 HTR1

// What the library file, and so vorlix --tube, puts on each pin.
vorlix::tube_setup library_file(const std::string& name) {
    return vorlix::load_setup(fs::path(VORLIX_GUI_BUILD_DIR) / "tubes" / (name + ".toml"));
}

std::array<vorlix::sim::source, 12> box_pins(const vorlix::tube_setup& setup) {
    std::array<vorlix::sim::source, 12> pins{};
    for (std::size_t pin = 0; pin < pins.size(); ++pin)
        pins[pin] = vorlix::sim::parse_source(vorlix::box_name(setup.pins[pin])).value();
    return pins;
}

// EL34, octal: 1 suppressor, 2 heater, 3 plate, 4 screen, 5 grid, 6 nc, 7 heater, 8 cathode.
const sources el34{3, 6, 1, 2, 4, 0, 5, 3, 0, 0, 0, 0};

class tube_test : public window_test {
protected:
    void SetUp() override {
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
        clear_records();
    }

    tk::widget chooser() { return tk::widget(interp, ".frame_tube.tube_chooser"); }
    // As a pick from the drop-down list does.
    void choose(const std::string& entry) {
        eval({chooser().path(), "set", entry});
        eval({"event", "generate", chooser().path(), "<<ComboboxSelected>>"});
    }
    sources matrix() {
        sources shown{};
        for (std::size_t pin = 0; pin < shown.size(); ++pin) shown[pin] = app->vorlix_rb_matrix[pin].get();
        return shown;
    }
    std::string header(int pin) { return cell(".frame_top", 0, pin).cget("-text"); }
    std::size_t picture_items(const std::string& tag) {
        return list_of(interp.eval({socket_picture_canvas().path(), "find", "withtag", tag})).size();
    }
};

TEST_F(tube_test, a_chosen_type_leaves_the_box_with_the_pins_of_the_tool_and_the_outputs_off) {
    opener = vorlix::open_serial_port;
    vorlix::sim::box_simulator sim;
    app->vorlix_comport.set(sim.port_name());
    for (const std::string name : {"EL34", "12AX7", "6SN7"}) {
        SCOPED_TRACE(name);
        app->vorlix_output_enable.set(1);
        app->vorlix_grid_short_enable.set(1);
        invoke(cell(".frame_bottom", 0, 1));
        ASSERT_TRUE(sim.state().output_enabled);

        choose(name);

        const auto state = sim.state();
        EXPECT_EQ(state.pins, box_pins(library_file(name)));
        EXPECT_FALSE(state.output_enabled);
        EXPECT_TRUE(state.grid_short) << "the grid short stays as it stands";
        EXPECT_EQ(app->vorlix_output_enable.get(), 0);
        ASSERT_TRUE(app->loaded_tube());
        EXPECT_EQ(app->loaded_tube()->tube, name);
        EXPECT_TRUE(boxes->shown.empty());
    }
}

TEST_F(tube_test, a_loaded_tube_shows_its_heater_roles_base_and_name) {
    choose("EL34");
    EXPECT_EQ(matrix(), el34);
    EXPECT_EQ(switch_commands(), apply_commands(el34, false, false));
    EXPECT_EQ(status_text(),
              "EL34: set the heater supply to 6.3 V (1.5 A). Suppressor (pin 1) grounded. Heater 1.5 A.");
    const std::vector<std::string> headers = {"1\ng3", "2\nh", "3\np", "4\ng2", "5\ng1", "6\nnc",
                                              "7\nh",  "8\nk", "9\n-", "10\n-", "11\n-", "12\n-"};
    for (int pin = 1; pin <= 12; ++pin) EXPECT_EQ(header(pin), headers[static_cast<std::size_t>(pin - 1)]);
    EXPECT_NE(eval({"wm", "title", "."}).find("EL34"), std::string::npos);
    EXPECT_EQ(picture_items("pin_disc_8"), 1u);
    EXPECT_EQ(picture_items("pin_disc_9"), 0u) << "an octal base has eight pins";

    // Sections past the first are numbered; an alias finds its type.
    choose("ecc83");
    EXPECT_EQ(app->loaded_tube()->tube, "12AX7");
    EXPECT_EQ(header(1), "1\np(2)");
    EXPECT_EQ(header(3), "3\nk(2)");
    EXPECT_EQ(header(9), "9\nht");
    EXPECT_EQ(picture_items("pin_disc_9"), 1u);

    // A triode beside a pentode: g in the one, g1 in the other; a label too
    // wide for the column puts its roles on lines of their own.
    choose("ECL82-triode");
    const std::vector<std::string> triode_pentode = {"1\ng", "2\nk(2)\ng3(2)", "3\ng1(2)", "4\nh",
                                                     "5\nh", "6\np(2)",        "7\ng2(2)", "8\nk",
                                                     "9\np", "10\n-",          "11\n-",    "12\n-"};
    for (int pin = 1; pin <= 12; ++pin) EXPECT_EQ(header(pin), triode_pentode[static_cast<std::size_t>(pin - 1)]);
    EXPECT_EQ(cell(".frame_top", 0, 2).cget("-width"), "5") << "the column keeps its width";
    // Three roles on one pin take two lines, not three.
    choose("GZ34");
    EXPECT_EQ(header(8), "8\nh+k\nk(2)");

    choose("no tube");
    EXPECT_FALSE(app->loaded_tube());
    EXPECT_EQ(header(1), "1");
    EXPECT_EQ(header(12), "12");
    EXPECT_EQ(picture_items("pin_disc_12"), 1u);
    EXPECT_EQ(eval({"wm", "title", "."}), "Vorlix switching box 1.0.0");
}

TEST_F(tube_test, a_click_that_breaks_a_rule_sends_nothing_and_puts_the_button_back) {
    choose("12AX7");
    const sources loaded = matrix();
    clear_records();
    invoke(radio(4, 2));  // HV1 on pin 4, a heater

    EXPECT_TRUE(switch_commands().empty());
    EXPECT_EQ(links_made, 0);
    EXPECT_EQ(matrix(), loaded);
    const std::string sentence = "Pin 4 of the 12AX7 is a heater: HV1 there would destroy the tube.";
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].detail, sentence);
    EXPECT_EQ(status_text(), sentence);

    // A click the rules allow goes through; outside tube mode nothing is refused.
    invoke(radio(2, 4));  // GND on a grid
    EXPECT_EQ(app->vorlix_rb_matrix[1].get(), 3);
    EXPECT_EQ(switch_commands().size(), 15u);
    choose("no tube");
    clear_records();
    invoke(radio(4, 2));
    EXPECT_EQ(app->vorlix_rb_matrix[3].get(), 1);
    EXPECT_EQ(switch_commands().size(), 15u);
}

TEST_F(tube_test, a_click_the_rules_only_warn_of_is_sent_and_the_status_line_says_so) {
    choose("12AX7");
    clear_records();
    invoke(radio(7, 4));  // GND on the grid of section 1, its plate on HV2

    EXPECT_EQ(switch_commands().size(), 15u);
    EXPECT_TRUE(boxes->shown.empty());
    const std::string notice =
        ". Warning: Pin 7 of the 12AX7 is a control grid: GND there leaves it without bias while its plate, pin 6, "
        "has HV2; the plate current may pass the tube's ratings (NEGV biases it).";
    ASSERT_GT(status_text().size(), notice.size());
    EXPECT_EQ(status_text().substr(status_text().size() - notice.size()), notice);
    EXPECT_NE(status_text().find("settings applied"), std::string::npos) << status_text();

    invoke(radio(6, 1));  // the plate off: nothing to warn of
    EXPECT_EQ(status_text().find("Warning"), std::string::npos) << status_text();
}

TEST_F(tube_test, a_filament_type_says_its_heater_supply_must_be_referred_to_ground) {
    choose("300B");
    EXPECT_EQ(status_text().rfind("300B: set the heater supply to 5 V (1.2 A). The plate current returns through the "
                                  "heater supply: it must be referred to GND (for example its HEATER2 side tied to "
                                  "ground), or the filament floats up toward the plate voltage. Directly heated",
                                  0),
              0u)
        << status_text();
    EXPECT_EQ(header(1), "1\nf");
    choose("EL34");
    EXPECT_EQ(status_text().find("referred to GND"), std::string::npos) << status_text();
}

TEST_F(tube_test, the_list_narrows_to_what_is_typed_in_any_case) {
    show();
    // Keys go to the widget with the focus, as Ctrl+T puts it on the chooser.
    eval({"focus", "-force", "."});
    eval({"event", "generate", ".", "<Control-Key-t>"});
    interp.update();
    ASSERT_EQ(eval({"focus"}), chooser().path());
    eval({chooser().path(), "set", "ecc8"});
    eval({"event", "generate", chooser().path(), "<KeyRelease>", "-keysym", "8"});
    const auto entries = list_of(interp.eval({chooser().path(), "cget", "-values"}));
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries.front(), "no tube");
    for (std::size_t i = 1; i < entries.size(); ++i)
        EXPECT_NE(entries[i].find("ECC8"), std::string::npos) << entries[i];
    EXPECT_NE(std::find(entries.begin(), entries.end(), "12AX7 (ECC83, 7025)"), entries.end());

    // Return takes the typed name; one the library lacks sends nothing.
    eval({chooser().path(), "set", "12AX8"});
    eval({"event", "generate", chooser().path(), "<Key-Return>"});
    EXPECT_TRUE(switch_commands().empty());
    EXPECT_FALSE(app->loaded_tube());
    EXPECT_NE(status_text().find("12AX8"), std::string::npos) << status_text();
}

TEST_F(tube_test, a_name_the_library_lacks_is_answered_with_its_family_or_no_close_match) {
    struct miss {
        const char* typed;
        const char* status;
    };
    for (const auto& [typed, status] : {
             miss{"6L6",
                  "No tube \"6L6\" in the library; did you mean 6L6GC (octal, beam power tube, glass, 30 W "
                  "plate)?"},
             miss{"6CA7", "No tube \"6CA7\" in the library; no close match"},
         }) {
        choose(typed);
        EXPECT_EQ(status_text(), status);
    }
    EXPECT_TRUE(switch_commands().empty());
}

// A user folder with a file that does not parse in place of the 12AX7,
// one whose alias is the shipped EL84's name, and a type without roles.
class tube_user_folder_test : public tube_test {
protected:
    temp_dir folder;

    void SetUp() override {
        user_tubes = folder.path();
        std::ofstream(folder.path() / "12AX7.toml") << "tube = \"12AX7\"\n[pinz]\n";
        std::ofstream(folder.path() / "MINE.toml") << "tube = \"MINE\"\naliases = [\"el84\"]\n[pins]\n";
        std::ofstream(folder.path() / "PLAIN.toml") << "tube = \"PLAIN\"\n[pins]\n1 = \"HV1\"\n";
        tube_test::SetUp();
    }
};

TEST_F(tube_user_folder_test, start_up_names_the_skipped_files_and_the_rest_of_the_library_works) {
    const auto status = status_text();
    EXPECT_EQ(status.rfind("User tube file skipped: " + (folder.path() / "12AX7.toml").string() + ":", 0), 0u)
        << status;
    EXPECT_NE(status.find("\nUser tube file skipped: " + (folder.path() / "MINE.toml").string() +
                          ": the name el84 is already the type EL84 in "),
              std::string::npos)
        << status;
    const auto entries = list_of(interp.eval({chooser().path(), "cget", "-values"}));
    EXPECT_EQ(std::find_if(entries.begin(), entries.end(),
                           [](const std::string& entry) {
                               return entry.rfind("12AX7 ", 0) == 0 || entry.rfind("EL84", 0) == 0;
                           }),
              entries.end());
    choose("EL34");
    EXPECT_EQ(matrix(), el34);
}

TEST_F(tube_user_folder_test, a_name_of_a_skipped_file_or_a_type_without_roles_is_refused_and_sends_nothing) {
    struct refusal {
        const char* typed;
        std::string status;
    };
    for (const auto& [typed, status] : {
             refusal{"ecc83", "Tube \"ecc83\" refused: the user's file for it cannot be used: " +
                                  (folder.path() / "12AX7.toml").string() + ":"},
             refusal{"6BQ5", "Tube \"6BQ5\" refused: the user's file for it cannot be used: " +
                                 (folder.path() / "MINE.toml").string() + ": the name el84"},
             refusal{"plain", "Tube \"plain\" refused: " + (folder.path() / "PLAIN.toml").string() + " has no [roles]"},
         }) {
        choose(typed);
        EXPECT_EQ(status_text().rfind(status, 0), 0u) << status_text();
        EXPECT_FALSE(app->loaded_tube());
    }
    EXPECT_TRUE(switch_commands().empty());
}

TEST_F(tube_test, open_and_save_keep_the_roles_and_facts) {
    temp_dir files;
    // Pin 2 has HV1 on a heater: refused, nothing sent.
    dialogs->answers.push_back(
        files
            .write("bad.toml",
                   "tube = \"T1\"\n[pins]\n1 = \"HEATER1\"\n2 = \"HV1\"\n[roles]\n1 = \"heater\"\n2 = \"heater\"\n")
            .string());
    invoke(cell(".frame_bottom", 1, 0));
    EXPECT_TRUE(switch_commands().empty());
    EXPECT_FALSE(app->loaded_tube());
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].detail, "Pin 2 of the T1 is a heater: HV1 there would destroy the tube.");

    clear_records();
    app->vorlix_output_enable.set(1);
    dialogs->answers.push_back((fs::path(VORLIX_GUI_BUILD_DIR) / "tubes" / "EL34.toml").string());
    invoke(cell(".frame_bottom", 1, 0));
    EXPECT_EQ(switch_commands(), apply_commands(el34, false, false))
        << "a setup with roles is wired with the outputs off";
    EXPECT_EQ(app->loaded_tube()->tube, "EL34");
    EXPECT_EQ(chooser().call({"get"}).str(), "EL34");

    const fs::path saved = files.path() / "saved.toml";
    dialogs->answers.push_back(saved.string());
    invoke(cell(".frame_bottom", 1, 1));
    EXPECT_EQ(status_text(), "Setup saved to " + saved.string());
    const auto setup = vorlix::load_setup(saved);
    const auto original = library_file("EL34");
    EXPECT_EQ(setup.roles, original.roles);
    EXPECT_EQ(setup.heater_volts, original.heater_volts);
    EXPECT_EQ(setup.notes, original.notes);
    EXPECT_EQ(setup.pins, original.pins);
}

TEST_F(tube_test, a_failed_save_keeps_the_old_file_and_no_longer_says_saved) {
    temp_dir files;
    const fs::path saved = files.path() / "saved.toml";
    dialogs->answers.push_back(saved.string());
    invoke(cell(".frame_bottom", 1, 1));
    ASSERT_EQ(status_text(), "Setup saved to " + saved.string());
    const auto old = vorlix::load_setup(saved);

    app->vorlix_rb_matrix[0].set(3);  // GND on pin 1, then a disk that fills up
    dialogs->answers.push_back(saved.string());
    {
        vorlix::testing::file_size_limit full_disk(16);
        invoke(cell(".frame_bottom", 1, 1));
    }
    const std::string unchanged = "; the file on disk is unchanged";
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_NE(boxes->shown[0].detail.find(unchanged), std::string::npos) << boxes->shown[0].detail;
    EXPECT_EQ(status_text().rfind("Setup not saved: " + saved.string() + ": ", 0), 0u) << status_text();
    EXPECT_NE(status_text().find(unchanged), std::string::npos) << status_text();
    EXPECT_EQ(vorlix::load_setup(saved), old);
}

// No rule guards a setup without roles: the window says so as long as one
// is loaded, and no longer once a tube or no tube is chosen.
TEST_F(tube_test, a_setup_without_roles_shows_rules_off_in_the_title_and_the_status_line_while_loaded) {
    temp_dir files;
    const auto plain = files.write("plain.toml", "tube = \"6SN7\"\n[pins]\n2 = \"HV1\"\n");
    const std::string title = "Vorlix switching box 1.0.0";
    struct then_case {
        std::string what;
        std::string entry;  // chosen after the plain setup
        std::string title;
    };
    for (const auto& c : std::vector<then_case>{{"a tube", "EL34", title + " - EL34"}, {"no tube", "no tube", title}}) {
        SCOPED_TRACE(c.what);
        dialogs->answers.push_back(plain.string());
        invoke(cell(".frame_bottom", 1, 0));
        EXPECT_EQ(eval({"wm", "title", "."}), title + " - 6SN7 (rules off)");
        EXPECT_EQ(status_text(), "rules off: Box 512, firmware 1.7: settings applied at 12:34:56");

        choose(c.entry);
        EXPECT_EQ(eval({"wm", "title", "."}), c.title);
        EXPECT_EQ(status_text().find("rules off"), std::string::npos) << status_text();
    }
}

TEST_F(tube_test, an_opened_file_that_names_a_library_type_with_other_roles_sends_nothing) {
    temp_dir files;
    choose("EL34");
    const sources loaded = matrix();
    clear_records();
    // The library's 12AX7 under its alias, with the plate of section 1 on
    // pin 4, a heater pin.
    const auto mine = files.write("mine.toml",
                                  "tube = \"ecc83\"\nbase = \"noval\"\n[pins]\n4 = \"HV1\"\n[roles]\n1 = \"plate:2\"\n"
                                  "2 = \"grid:2\"\n3 = \"cathode:2\"\n4 = \"plate\"\n5 = \"heater\"\n6 = \"plate\"\n"
                                  "7 = \"grid\"\n8 = \"cathode\"\n9 = \"heater-tap\"\n");
    dialogs->answers.push_back(mine.string());
    invoke(cell(".frame_bottom", 1, 0));

    EXPECT_TRUE(switch_commands().empty());
    EXPECT_EQ(links_made, 0);
    EXPECT_EQ(matrix(), loaded);
    EXPECT_EQ(app->loaded_tube()->tube, "EL34");
    const std::string line = mine.string() + ": pin 4 is a heater in the library's 12AX7; this file calls it a plate";
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].title, "Refused");
    EXPECT_EQ(boxes->shown[0].detail, line);
    EXPECT_EQ(status_text(), line);
}

}  // namespace
}  // namespace vorlix_gui::testing
