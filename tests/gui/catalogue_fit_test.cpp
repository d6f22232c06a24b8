#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/vocabulary.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

// Every catalogue of po/ and the untranslated texts, each in a process of
// its own (the locale is the process's): the window with each status text
// after its event must show every text whole.
std::vector<std::string> languages() {
    std::vector<std::string> result{"untranslated"};
    std::istringstream in(VORLIX_GUI_LANGUAGES);
    for (std::string language; std::getline(in, language, ';');)
        if (!language.empty()) result.push_back(language);
    return result;
}

class catalogue_fit : public window_test {
protected:
    // A language other than German is picked through LANGUAGE, which glibc
    // honours under any locale but "C".
    void use_language(const std::string& language, const std::string& bundle_dir) {
        location.bundle_dir = bundle_dir;
        if (language != "untranslated") {
            ::setenv("LANGUAGE", language.c_str(), 1);
            ::setenv("LC_ALL", "de_DE.UTF-8", 1);
            ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "the de_DE.UTF-8 locale is not installed";
        }
        // A long serial number and firmware, as real boxes may report.
        box->responder = [](std::string_view command) {
            if (command == "id!") return std::string("!SN: 0000004242\r\n!FW: 12.34\r\n!BL: false\r\n!end id!\r\n");
            return vorlix::testing::healthy_reply(command);
        };
    }
    temp_dir files;
    void TearDown() override {
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }

    // The clipped texts after each event that puts a text of its own on the
    // window, the longest forms of their values included.
    std::vector<std::string> clipped_after_each_event() {
        std::vector<std::string> found;
        auto check = [&](const std::string& event) {
            for (const auto& problem : clipped_texts()) found.push_back(event + ": " + problem);
        };
        // A port by its stable name, and reasons as long as the link gives them.
        const std::string port = "/dev/serial/by-id/usb-Vorlix_Vorlix_switching_box_0000004242-if00";
        const std::string silent = "I/O error: the box sent an empty reply line or nothing within the read time-out";
        auto silent_on = [this](const std::string& silenced) {
            const auto healthy = box->responder;
            box->responder = [healthy, silenced](std::string_view command) {
                return command == silenced ? std::string("\r\n") : healthy(command);
            };
        };
        start();
        check("start without a box");
        // Each base with the widest source names, every name on some pin.
        for (const auto base : vorlix::all_base_types) {
            app->socket_view->show_tube(base, {});
            for (std::size_t pin = 0; pin < 12; ++pin)
                app->vorlix_rb_matrix[pin].set(static_cast<int>(pin % 2 == 0 ? 5 + pin % 4 / 2 : pin % 7));
            check("picture of " + std::string(vorlix::base_name(base)));
        }
        app->socket_view->show_socket();
        check("picture of the plain socket");
        app->vorlix_comport.set(port);
        // Every library type, with its roles under the pin numbers and its
        // heater and notes in the status line; then a refused click.
        const vorlix::tube_library library(VORLIX_GUI_BUILD_DIR "/tubes", std::nullopt);
        const std::string chooser = ".frame_tube.tube_chooser";
        auto choose = [&](const std::string& name) {
            eval({chooser, "set", name});
            eval({"event", "generate", chooser, "<<ComboboxSelected>>"});
        };
        for (const auto* tube : library.list()) {
            choose(*tube->setup.tube);
            check("tube " + *tube->setup.tube);
        }
        choose("12AX7");
        invoke(radio(4, 2));
        check("refused click");
        choose("no tube");
        app->vorlix_output_enable.set(1);
        app->vorlix_rb_matrix[11].set(6);
        invoke(cell(".frame_bottom", 0, 1));
        check("apply with outputs enabled");
        const auto healthy = box->responder;
        box->fail_open = "could not open port " + port + ": Das Ger\xc3\xa4t oder die Ressource ist belegt";
        invoke(cell(".frame_bottom", 0, 1));
        check("connection failed");
        box->fail_open.reset();
        silent_on("sx! od");
        EXPECT_THROW(invoke(cell(".frame_bottom", 0, 1)), vorlix::io_error);
        EXPECT_NE(status_text().find(silent), std::string::npos) << status_text();
        check("first command unanswered");
        box->responder = healthy;
        silent_on("sx! 12 HTR1");
        EXPECT_THROW(invoke(cell(".frame_bottom", 0, 1)), vorlix::io_error);
        EXPECT_NE(status_text().find("sx! 12 HTR1"), std::string::npos) << status_text();
        check("failure at the last pin");
        box->responder = healthy;
        silent_on("sx! oe");
        EXPECT_THROW(invoke(cell(".frame_bottom", 0, 1)), vorlix::io_error);
        check("failure at output enable");
        // A warm-up's texts, the longest time counting down.
        box->responder = healthy;
        dialogs->answers.push_back(
            files
                .write("tube.toml",
                       "[pins]\n7 = \"HEATER1\"\n8 = \"HEATER2\"\n[roles]\n7 = \"heater\"\n8 = \"heater\"\n")
                .string());
        invoke(cell(".frame_bottom", 1, 0));
        app->warm_up->set_seconds(600);
        app->vorlix_output_enable.set(0);
        invoke(cell(".frame_bottom", 0, 2));
        check("warm-up counting down");
        invoke(cell(".frame_bottom", 0, 1));
        check("warm-up stopped");
        app->vorlix_output_enable.set(0);
        invoke(cell(".frame_bottom", 0, 2));
        box->fail_open = "could not open port " + port + ": Das Ger\xc3\xa4t oder die Ressource ist belegt";
        invoke(cell(".frame_bottom", 0, 1));
        check("warm-up stopped, the socket not dead");
        box->fail_open.reset();
        return found;
    }
};

class every_catalogue : public catalogue_fit, public ::testing::WithParamInterface<std::string> {};

TEST_P(every_catalogue, shows_every_text_whole) {
    use_language(GetParam(), VORLIX_GUI_BUILD_DIR);
    EXPECT_EQ(clipped_after_each_event(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(languages, every_catalogue, ::testing::ValuesIn(languages()),
                         [](const auto& info) { return info.param; });

// The role labels are the same in every language, in the picture as in the
// column headers.
TEST_F(catalogue_fit, german_labels_the_pictured_pins_as_english_does) {
    use_language("de", VORLIX_GUI_BUILD_DIR);
    start();
    app->vorlix_comport.set("/dev/ttyUSB7");
    const std::string chooser = ".frame_tube.tube_chooser";
    eval({chooser, "set", "ECL82-triode"});
    eval({"event", "generate", chooser, "<<ComboboxSelected>>"});
    EXPECT_EQ(eval({socket_picture_canvas().path(), "itemcget", "title", "-text"}), "Ansicht von unten");
    EXPECT_EQ(eval({socket_picture_canvas().path(), "itemcget", "pin_role_2", "-text"}), "k(2)\ng3(2)");
    EXPECT_EQ(eval({socket_picture_canvas().path(), "itemcget", "pin_role_3", "-text"}), "g1(2)");
    EXPECT_EQ(eval({socket_picture_canvas().path(), "itemcget", "pin_role_4", "-text"}), "h");
}

TEST_F(catalogue_fit, a_planted_overlap_in_the_picture_is_caught) {
    use_language("untranslated", VORLIX_GUI_BUILD_DIR);
    start();
    const std::vector<std::string> corners =
        list_of(interp.eval({socket_picture_canvas().path(), "bbox", "pin_source_1"}));
    ASSERT_EQ(corners.size(), 4u);
    socket_picture_canvas().call({"create", "text", std::stoi(corners[0]) + 1, std::stoi(corners[1]) + 1, "-text",
                                  "HTR1", "-anchor", "nw", "-tags", "planted"});
    const std::vector<std::string> problems = clipped_texts();
    EXPECT_NE(std::find(problems.begin(), problems.end(), ".frame_socket.picture: pin_source_1 overlaps planted"),
              problems.end())
        << ::testing::PrintToString(problems);
}

TEST_F(catalogue_fit, a_planted_overlong_text_is_caught) {
    use_language("xx", VORLIX_GUI_PLANTED_BUNDLE_DIR);
    const std::vector<std::string> clipped = clipped_after_each_event();
    auto mentions = [&](const std::string& part) {
        for (const auto& problem : clipped)
            if (problem.find(part) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(mentions("start without a box: .frame_bottom.reset_pin_matrix cuts \"Alle Pins")) << clipped.size();
    EXPECT_TRUE(mentions("connection failed: . is taller than an 800 x 600 screen leaves room for"));
    EXPECT_TRUE(mentions("start without a box: . is wider than an 800 x 600 screen leaves room for"))
        << "the title of the picture";
    EXPECT_FALSE(mentions("apply with outputs enabled: .frame_status.status")) << "that text is not planted";
}

}  // namespace
}  // namespace vorlix_gui::testing
