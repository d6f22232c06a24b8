#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "../setup/blocking_files.hpp"
#include "vorlix/tube_setup.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

namespace fs = std::filesystem;

using sources = std::array<int, 12>;  // positions in NC HV1 HV2 GND NV1 HTR2 HTR1

const shown_box open_error_box{"error", "Error", "The setup file could not be opened."};
const shown_box save_error_box{"error", "Error", "The setup file could not be saved."};

const char* const six_sn7 = R"(# 6SN7 double triode, octal base
tube = "6SN7"
description = "Medium-mu double triode"

[pins]
1 = "NEGV"      # grid 2
2 = "HV1"       # plate 2
3 = "GND"       # cathode 2
4 = "NEGV"      # grid 1
5 = "HV2"       # plate 1
6 = "GND"       # cathode 1
7 = "HEATER1"
8 = "heater2"
)";
const sources six_sn7_sources{4, 1, 3, 4, 2, 3, 6, 5, 0, 0, 0, 0};

// Every source once or more, HTR1 and HTR2 apart.
const sources every_source{0, 1, 2, 3, 4, 5, 6, 6, 5, 4, 3, 2};

// A window started without a box, its port then typed in; the matrix holds
// a setup of its own, so that a load that changed nothing would show.
class window_setup_test : public window_test {
protected:
    void SetUp() override {
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
        set_matrix(before);
        clear_records();
    }

    tk::widget open_button() { return cell(".frame_bottom", 1, 0); }
    tk::widget save_button() { return cell(".frame_bottom", 1, 1); }

    void set_matrix(const sources& wanted) {
        for (std::size_t pin = 0; pin < wanted.size(); ++pin) app->vorlix_rb_matrix[pin].set(wanted[pin]);
    }
    sources matrix() {
        sources shown{};
        for (std::size_t pin = 0; pin < shown.size(); ++pin) shown[pin] = app->vorlix_rb_matrix[pin].get();
        return shown;
    }
    // The file the user picks in the next dialog.
    void pick(const fs::path& file) { dialogs->answers.push_back(file.string()); }

    const sources before{1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2};
    temp_dir files;
};

// Whatever Output enable showed, and with roles or without, the setup goes
// to the box with the outputs off.
TEST_F(window_setup_test, an_opened_setup_is_sent_as_a_click_sends_it_with_the_outputs_off) {
    struct open_case {
        std::string name;
        std::string text;
        sources expected;
        bool output_enable;
        bool grid_short;
    };
    const std::vector<open_case> cases = {
        {"the 6SN7 with outputs disabled", six_sn7, six_sn7_sources, false, false},
        {"the 6SN7 with outputs enabled", six_sn7, six_sn7_sources, true, true},
        {"every pin named, any case",
         "[pins]\n1 = \"null\"\n2 = \"HV1\"\n3 = \"hv2\"\n4 = \"Gnd\"\n5 = \"NEGV\"\n6 = \"HEATER2\"\n7 = \"heater1\"\n"
         "8 = \"HEATER1\"\n9 = \"HEATER2\"\n10 = \"NEGV\"\n11 = \"GND\"\n12 = \"HV2\"\n",
         every_source, true, false},
        {"no pins: all NC", "tube = \"none\"\n[pins]\n", sources{}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_matrix(before);
        app->vorlix_output_enable.set(c.output_enable ? 1 : 0);
        app->vorlix_grid_short_enable.set(c.grid_short ? 1 : 0);
        clear_records();
        pick(files.write("tube.toml", c.text));

        invoke(open_button());

        EXPECT_EQ(matrix(), c.expected);
        EXPECT_EQ(app->vorlix_output_enable.get(), 0);
        EXPECT_EQ(app->vorlix_grid_short_enable.get(), c.grid_short ? 1 : 0);
        EXPECT_EQ(links_made, 1);
        EXPECT_EQ(switch_commands(), apply_commands(c.expected, false, c.grid_short));
        EXPECT_TRUE(boxes->shown.empty());
        // None of these has roles: no rule guarded the matrix.
        EXPECT_EQ(status_text(), "rules off: Box 512, firmware 1.7: settings applied at 12:34:56");
        EXPECT_NE(eval({"wm", "title", "."}).find(" (rules off)"), std::string::npos);
        EXPECT_EQ(outputs_text(), "Outputs off");
    }
    EXPECT_TRUE(dialogs->answers.empty());
}

TEST_F(window_setup_test, a_file_that_cannot_be_used_leaves_the_matrix_and_sends_nothing) {
    struct bad_case {
        std::string name;
        std::function<fs::path()> make;
        std::string detail_part;  // after the file's name
    };
    static const char zero_byte[] = "[pins]\n1 = \"G\0D\"\n";
    const vorlix::testing::named_pipe pipe(files.path() / "pipe.toml");
    const std::vector<bad_case> cases = {
        {"syntax error", [&] { return files.write("bad.toml", "[pins]\n1 = \"GND\"\n2 = GND\n"); }, ":3:5: "},
        {"unknown source name", [&] { return files.write("bad.toml", "[pins]\n\n4 = \"NV1\"\n"); },
         ":3:5: unknown source name \"NV1\" for pin 4"},
        {"pin number 13", [&] { return files.write("bad.toml", "[pins]\n13 = \"GND\"\n"); }, ":2:1: "},
        {"no table of pins", [&] { return files.write("bad.toml", "tube = \"6SN7\"\n"); }, ": no table [pins]"},
        {"not a text file", [&] { return files.write("bad.toml", std::string(zero_byte, sizeof zero_byte - 1)); },
         ":2:7: not a text file"},
        {"missing file", [&] { return files.path() / "gone.toml"; }, ": could not read the setup file: "},
        {"a directory", [&] { return files.path(); }, ": is a directory"},
        {"a named pipe", [&] { return pipe.path(); }, ": not a regular file"},
        {"a device", [] { return fs::path("/dev/null"); }, ": not a regular file"},
    };
    app->vorlix_output_enable.set(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_records();
        const fs::path file = c.make();
        pick(file);

        {
            // A window that waited on the pipe would be frozen; this frees it.
            vorlix::testing::rescue unblock([&] { pipe.write_setup(); });
            invoke(open_button());
        }

        EXPECT_EQ(matrix(), before);
        EXPECT_EQ(app->vorlix_output_enable.get(), 1);
        EXPECT_EQ(links_made, 0);
        EXPECT_TRUE(box->writes.empty());
        EXPECT_EQ(boxes->shown, std::vector<shown_box>{open_error_box});
        if (!boxes->shown.empty()) {
            const std::string& detail = boxes->shown.front().detail;
            EXPECT_EQ(detail.rfind(file.string() + c.detail_part, 0), 0u) << detail;
        }
        EXPECT_EQ(status_text(), "No box attached: plug one in or type a port") << "nothing was sent";
    }
}

TEST_F(window_setup_test, a_saved_matrix_opens_again_as_the_same) {
    set_matrix(every_source);
    const fs::path file = files.path() / "every source.toml";
    pick(file);
    invoke(save_button());

    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(box->writes.empty()) << "saving sends nothing";
    // Read by the tool's own reader, as `vorlix -p PORT FILE` reads it.
    vorlix::tube_setup written = vorlix::load_setup(file);
    using vorlix::source;
    EXPECT_EQ(written.pins, (vorlix::socket_sources{source::null, source::hv1, source::hv2, source::gnd, source::negv,
                                                    source::heater2, source::heater1, source::heater1, source::heater2,
                                                    source::negv, source::gnd, source::hv2}));
    EXPECT_EQ(written.tube, std::nullopt);

    set_matrix(before);
    pick(file);
    invoke(open_button());
    EXPECT_EQ(matrix(), every_source);
    EXPECT_EQ(switch_commands(), apply_commands(every_source, false, false));
}

TEST_F(window_setup_test, saving_after_an_open_keeps_the_tube_and_starts_where_the_file_was) {
    const fs::path opened = files.write("valves/6SN7.toml", six_sn7);
    pick(opened);
    invoke(open_button());
    app->vorlix_rb_matrix[8].set(3);  // pin 9 to GND

    const fs::path saved = files.path() / "6SN7 grounded.toml";
    pick(saved);
    invoke(save_button());

    ASSERT_EQ(dialogs->asks.size(), 2u);
    const auto& save = dialogs->asks[1];
    EXPECT_EQ(save.kind, "save");
    EXPECT_EQ(save.request.initial_dir, opened.parent_path().string());
    EXPECT_EQ(save.request.initial_file, "6SN7.toml");
    EXPECT_EQ(save.request.default_extension, ".toml");

    vorlix::tube_setup written = vorlix::load_setup(saved);
    EXPECT_EQ(written.tube, "6SN7");
    EXPECT_EQ(written.description, "Medium-mu double triode");
    EXPECT_EQ(written.pins[8], vorlix::source::gnd);
    EXPECT_EQ(written.pins[7], vorlix::source::heater2);
}

// The matrix and the tube of a setup that reached no box go back, so a
// save writes what the box holds.
TEST_F(window_setup_test, a_setup_that_reaches_no_box_leaves_matrix_and_tube_as_they_were) {
    const fs::path first = files.write("first.toml", "tube = \"ECC83\"\n[pins]\n1 = \"HV1\"\n");
    pick(first);
    invoke(open_button());
    const sources held = matrix();

    box->fail_open = "No such file or directory";
    pick(files.write("6SN7.toml", six_sn7));
    invoke(open_button());
    EXPECT_EQ(matrix(), held);

    const fs::path saved = files.path() / "saved.toml";
    pick(saved);
    invoke(save_button());
    vorlix::tube_setup written = vorlix::load_setup(saved);
    EXPECT_EQ(written.tube, "ECC83");
    EXPECT_EQ(written.pins[0], vorlix::source::hv1);
}

TEST_F(window_setup_test, a_save_that_cannot_be_written_shows_the_reason) {
    struct unwritable_case {
        std::string name;
        fs::path file;
        std::string detail;  // after the file's name
    };
    const vorlix::testing::named_pipe pipe(files.path() / "pipe.toml");
    const std::string could_not = ": could not write the setup file: ";
    const std::vector<unwritable_case> cases = {
        {"missing folder", files.path() / "no such folder" / "tube.toml", could_not + "No such file or directory"},
        {"a folder", files.path(), could_not + "Is a directory"},
        {"a named pipe", pipe.path(), ": not a regular file"},
        {"a device", "/dev/null", ": not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clear_records();
        pick(c.file);

        {
            vorlix::testing::rescue unblock([&] { pipe.drain(); });
            invoke(save_button());
        }

        EXPECT_EQ(boxes->shown, std::vector<shown_box>{save_error_box});
        if (!boxes->shown.empty()) {
            EXPECT_EQ(boxes->shown.front().detail, c.file.string() + c.detail);
        }
        EXPECT_EQ(matrix(), before);
        EXPECT_TRUE(box->writes.empty());
    }
}

TEST_F(window_setup_test, cancelled_dialogs_change_nothing) {
    dialogs->answers = {std::nullopt, std::nullopt};
    invoke(open_button());
    invoke(save_button());

    EXPECT_EQ(dialogs->asks.size(), 2u);
    EXPECT_EQ(matrix(), before);
    EXPECT_EQ(links_made, 0);
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(fs::is_empty(files.path()));
}

TEST_F(window_setup_test, the_dialogs_offer_setups_first_and_the_examples_before_any_file) {
    const fs::path examples = files.path() / "tubes";
    fs::create_directories(examples);
    app->bundle_dir = files.path().string();
    dialogs->answers = {std::nullopt};
    invoke(open_button());

    ASSERT_EQ(dialogs->asks.size(), 1u);
    const tk::file_dialog_request& request = dialogs->asks[0].request;
    EXPECT_EQ(request.initial_dir, examples.string());
    ASSERT_EQ(request.types.size(), 2u);
    EXPECT_EQ(request.types[0].label, "Tube setups");
    EXPECT_EQ(request.types[0].patterns, std::vector<std::string>{".toml"});
    EXPECT_EQ(request.types[1].patterns, std::vector<std::string>{"*"});
}

// Real key events through the widgets' binding tags, the focus in three
// kinds of widget: each key opens its dialog once. Ctrl+Shift+S is "Save as
// tube type...", which without a tube says why it saves nothing.
TEST_F(window_setup_test, ctrl_o_and_ctrl_s_work_from_any_focus) {
    show();
    struct key_case {
        std::string keysym;
        int state;  // X modifier bits: 1 Shift, 2 Caps Lock, 4 Control
        std::string dialog;
    };
    const std::vector<key_case> keys = {
        {"o", 4, "open"}, {"O", 5, "open"}, {"s", 4, "save"}, {"S", 6, "save"}, {"S", 5, "tube type"}};
    for (const std::string& focus : {combo().path(), radio(3, 2).path(), std::string(".frame_status.all_off")}) {
        for (const auto& key : keys) {
            SCOPED_TRACE(focus + " " + key.keysym + " " + std::to_string(key.state));
            dialogs->asks.clear();
            boxes->shown.clear();
            dialogs->answers = {std::nullopt};
            eval({"focus", "-force", focus});
            interp.update();
            eval({"event", "generate", focus, "<KeyPress>", "-keysym", key.keysym, "-state", key.state});
            interp.update();
            if (key.dialog == "tube type") {
                EXPECT_TRUE(dialogs->asks.empty());
                ASSERT_EQ(boxes->shown.size(), 1u);
                EXPECT_EQ(boxes->shown[0].title, "Not saved");
                continue;
            }
            ASSERT_EQ(dialogs->asks.size(), 1u);
            EXPECT_EQ(dialogs->asks[0].kind, key.dialog);
        }
    }
    EXPECT_EQ(matrix(), before);
    EXPECT_TRUE(box->writes.empty());
}

}  // namespace
}  // namespace vorlix_gui::testing
