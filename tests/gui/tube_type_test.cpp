#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "vorlix/tube_setup.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

namespace fs = std::filesystem;

vorlix::tube_setup library_file(const std::string& name) {
    return vorlix::load_setup(fs::path(VORLIX_GUI_BUILD_DIR) / "tubes" / (name + ".toml"));
}

// A user folder not made yet; the window saves types of its own there.
class tube_type_test : public window_test {
protected:
    temp_dir home;
    fs::path folder = home.path() / "tubes";

    void SetUp() override {
        user_tubes = folder;
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
    }

    tk::widget chooser() { return tk::widget(interp, ".frame_tube.tube_chooser"); }
    void choose(const std::string& entry) {
        eval({chooser().path(), "set", entry});
        eval({"event", "generate", chooser().path(), "<<ComboboxSelected>>"});
        clear_records();
    }
    // Keys go to the window with the focus.
    void press(const std::string& key) {
        show();
        eval({"focus", "-force", "."});
        eval({"event", "generate", ".", key});
        interp.update();
    }
    void press_ctrl_shift_s() { press("<Control-Shift-Key-S>"); }
    std::vector<std::string> chooser_entries() { return list_of(interp.eval({chooser().path(), "cget", "-values"})); }
    bool offered(const std::string& name) {
        const auto entries = chooser_entries();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const std::string& entry) { return entry == name || entry.rfind(name + " ", 0) == 0; });
    }
};

TEST_F(tube_type_test, saves_the_wiring_with_its_roles_and_facts_and_the_chooser_offers_it_at_once) {
    choose("12AX7");
    // The matrix as the user left it: the second section's grid open.
    const auto grid_two = static_cast<std::size_t>(1);
    app->vorlix_rb_matrix[grid_two].set(0);
    app->vorlix_rb_matrix[0].set(0);
    app->vorlix_rb_matrix[2].set(0);
    prompts->answers.push_back("MY-12AX7");
    ASSERT_FALSE(offered("MY-12AX7"));

    invoke(tk::widget(interp, ".frame_bottom.save_tube_type"));

    ASSERT_EQ(prompts->asks.size(), 1u);
    EXPECT_EQ(prompts->asks[0].title, "Save as tube type");
    EXPECT_TRUE(boxes->shown.empty()) << boxes->shown.front().message << ": " << boxes->shown.front().detail;
    const auto saved = vorlix::load_setup(folder / "MY-12AX7.toml");
    const auto type = library_file("12AX7");
    EXPECT_EQ(saved.tube, "MY-12AX7");
    EXPECT_EQ(saved.roles, type.roles);
    EXPECT_EQ(saved.base, type.base);
    EXPECT_EQ(saved.description, type.description);
    EXPECT_EQ(saved.heater_volts, type.heater_volts);
    EXPECT_EQ(saved.heater_amps, type.heater_amps);
    EXPECT_FALSE(saved.aliases) << "the aliases are the shipped type's own";
    EXPECT_FALSE(saved.sources);
    auto expected_pins = type.pins;
    expected_pins[0] = expected_pins[1] = expected_pins[2] = vorlix::source::null;
    EXPECT_EQ(saved.pins, expected_pins) << "the matrix, not the file it came from";
    EXPECT_TRUE(offered("MY-12AX7"));
    EXPECT_NE(status_text().find((folder / "MY-12AX7.toml").string()), std::string::npos) << status_text();
    EXPECT_TRUE(switch_commands().empty()) << "saving sends nothing";
}

TEST_F(tube_type_test, ctrl_shift_s_saves_a_tube_type_and_ctrl_s_still_a_setup_file) {
    choose("EL34");
    prompts->answers.push_back(std::nullopt);
    press_ctrl_shift_s();
    EXPECT_EQ(prompts->asks.size(), 1u);
    EXPECT_TRUE(dialogs->asks.empty());

    dialogs->answers.push_back(std::nullopt);
    press("<Control-Key-s>");
    EXPECT_EQ(dialogs->asks.size(), 1u);
    EXPECT_EQ(prompts->asks.size(), 1u) << "Ctrl+S asks for no type name";
    EXPECT_FALSE(fs::exists(folder)) << "a cancelled prompt writes nothing";
}

TEST_F(tube_type_test, refuses_a_setup_without_roles_and_a_wiring_that_breaks_a_rule_before_asking) {
    // No tube loaded.
    press_ctrl_shift_s();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0], (shown_box{"error", "Not saved",
                                          "Only a tube with roles can be saved as a tube type: choose one or open a "
                                          "setup file with [roles] first."}));

    choose("EL34");
    boxes->shown.clear();
    app->vorlix_rb_matrix[1].set(1);  // pin 2, a heater, on HV1
    press_ctrl_shift_s();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0], (shown_box{"error", "Refused", "Not saved as a tube type: the wiring breaks a rule."}));
    EXPECT_NE(boxes->shown[0].detail.find("Pin 2 of the EL34"), std::string::npos) << boxes->shown[0].detail;
    EXPECT_TRUE(prompts->asks.empty());
    EXPECT_FALSE(fs::exists(folder));
}

// A type of the user's own there from the start.
class tube_type_beside_mine_test : public tube_type_test {
protected:
    void SetUp() override {
        fs::create_directories(folder);
        std::ofstream(folder / "MINE.toml") << "tube = \"MINE\"\naliases = [\"MY-OTHER\"]\n[pins]\n";
        tube_type_test::SetUp();
    }
};

TEST_F(tube_type_beside_mine_test, refuses_a_name_the_library_holds_and_writes_nothing) {
    struct refused_name {
        std::string name;
        std::string why;  // in the box's detail
    };
    const std::vector<refused_name> names{
        {"EL34", "EL34 is a type shipped in "},
        {"el34", "el34 is a type shipped in "},
        {"ECC83", "ECC83 is an alias of the type 12AX7 shipped in "},
        {"my-other", "my-other is already an alias of the type MINE of your own"},
        {"../x", "is not plain"},
    };
    choose("EL34");
    for (const auto& refused : names) {
        boxes->shown.clear();
        prompts->answers.push_back(refused.name);
        press_ctrl_shift_s();
        ASSERT_EQ(boxes->shown.size(), 1u) << refused.name;
        EXPECT_EQ(boxes->shown[0], (shown_box{"error", "Not saved", "The tube type could not be saved."}))
            << refused.name;
        EXPECT_NE(boxes->shown[0].detail.find(refused.why), std::string::npos) << boxes->shown[0].detail;
    }
    // An existing file is never written over, whatever its letter case.
    boxes->shown.clear();
    prompts->answers.push_back("MINE");
    press_ctrl_shift_s();
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_NE(boxes->shown[0].detail.find("is there already"), std::string::npos) << boxes->shown[0].detail;
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"MINE.toml"});
}

}  // namespace
}  // namespace vorlix_gui::testing
