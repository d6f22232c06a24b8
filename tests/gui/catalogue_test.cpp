#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "environment/platform/translation.hpp"
#include "vorlix/wiring_rules.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

// The window as a German user sees it. Each test runs in a process of its
// own, so the changed locale does not reach other tests.
class german_window_test : public window_test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(std::string(VORLIX_GUI_BUILD_DIR) + "/locale/de/LC_MESSAGES/vorlix_app.mo"))
            << "the German catalogue is not built";
        ::setenv("LANGUAGE", "de", 1);
        ::setenv("LC_ALL", "de_DE.UTF-8", 1);
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "the de_DE.UTF-8 locale is not installed";
        ports = {attached_box};
    }
    void TearDown() override {
        ::unsetenv("LANGUAGE");
        ::unsetenv("LC_ALL");
        std::setlocale(LC_ALL, "C");
    }
};

TEST_F(german_window_test, translates_the_window_texts_and_keeps_names_and_version) {
    start();
    EXPECT_EQ(eval({"wm", "title", "."}), "Vorlix-Schaltbox 1.0.0");
    struct text_case {
        std::string frame;
        int row;
        int column;
        std::string text;
    };
    const std::vector<text_case> cases = {
        {".frame_top", 0, 0, "Pin-Nr."},
        {".frame_top", 1, 0, "NC"},
        {".frame_top", 6, 0, "HTR2"},
        {".frame_top", 0, 12, "12"},
        {".frame_mid", 0, 0, "Vorlix-COM-Port:"},
        {".frame_mid", 0, 2, "Verbindung testen"},
        {".frame_bottom", 0, 0,
         "Pins zur\xc3\xbc"
         "cksetzen"},
        {".frame_bottom", 0, 1, "Relais neu setzen"},
        {".frame_bottom", 0, 2, "Ausgang freigeben"},
        {".frame_bottom", 0, 3, "Gitterkurzschluss ein"},
    };
    for (const auto& c : cases) EXPECT_EQ(cell(c.frame, c.row, c.column).cget("-text"), c.text);
    EXPECT_EQ(eval({".frame_socket.picture", "itemcget", "title", "-text"}), "Ansicht von unten");
    EXPECT_EQ(switch_commands(), apply_commands_all_nc()) << "the commands stay in the box's language";
}

TEST_F(german_window_test, translates_the_message_boxes) {
    start();
    invoke(cell(".frame_mid", 0, 2));
    box->fail_open = "busy";
    invoke(cell(".frame_mid", 0, 2));
    EXPECT_EQ(boxes->shown,
              (std::vector<shown_box>{
                  {"info", "", "Vorlix-Test erfolgreich."},
                  {"error", "Fehler", "Kein Vorlix gefunden oder Fehler bei der Verbindung zum Vorlix."}}));
}

TEST_F(german_window_test, translates_the_status_line_and_the_new_controls) {
    start();
    EXPECT_EQ(status_text(),
              "Box 512, Firmware 1.7: Einstellungen um 12:34:56 \xc3\xbc"
              "bernommen");
    EXPECT_EQ(outputs_text(), "Ausg\xc3\xa4nge aus");
    EXPECT_EQ(all_off_button().cget("-text"), "Alles aus (Esc)");

    app->vorlix_output_enable.set(1);
    invoke(cell(".frame_bottom", 0, 1));
    EXPECT_EQ(outputs_text(), "AUSG\xc3\x84NGE EIN");
    box->fail_open = "Device or resource busy";
    invoke(cell(".frame_bottom", 0, 1));
    EXPECT_EQ(status_text(), "Nichts an /dev/ttyACM0 gesendet: Device or resource busy");
    EXPECT_EQ(boxes->shown.back().detail, "Port: /dev/ttyACM0\nGrund: Device or resource busy");

    // The link's own reason stays as the link gives it.
    box->fail_open.reset();
    const std::string silent = "I/O error: the box sent an empty reply line or nothing within the read time-out";
    box->responder = [](std::string_view command) {
        return command == "sx! od" ? std::string("\r\n") : identifying_reply(command);
    };
    EXPECT_THROW(invoke(cell(".frame_bottom", 0, 1)), std::exception);
    EXPECT_EQ(status_text(),
              silent + "; der Sockel lie\xc3\x9f sich nicht stromlos machen (" + silent + "): die Box ausschalten");
    EXPECT_EQ(outputs_text(), "AUSG\xc3\x84NGE UNBEKANNT");
    box->fail_write_at = static_cast<int>(box->writes.size()) + 3 + 3 * 4;  // pin 3
    box->responder = identifying_reply;
    EXPECT_THROW(invoke(cell(".frame_bottom", 0, 1)), std::exception);
    EXPECT_EQ(status_text(),
              "Abbruch bei \xe2\x80\x9esx! 3 NC\xe2\x80\x9c: Box evtl. nur teilweise gesetzt; \xe2\x80\x9eRelais neu "
              "setzen\xe2\x80\x9c sendet alles neu\n"
              "Unsicher: die Ausg\xc3\xa4nge, der Gitterkurzschluss und jeder Pin ab 3 (Write timeout)");
}

TEST_F(german_window_test, says_the_rules_and_the_heater_in_german_with_a_decimal_comma) {
    start();
    app->vorlix_comport.set("/dev/ttyUSB7");
    const tk::widget chooser(interp, ".frame_tube.tube_chooser");
    eval({chooser.path(), "set", "12AX7"});
    eval({"event", "generate", chooser.path(), "<<ComboboxSelected>>"});
    EXPECT_EQ(status_text().rfind("12AX7: Heizspannung auf 12,6 V (0,15 A) einstellen", 0), 0u) << status_text();
    EXPECT_EQ(cell(".frame_top", 0, 1).cget("-text"), "1\np(2)") << "labels are the same in every language";

    struct refusal {
        int pin;
        int row;  // in NC HV1 HV2 GND NV1 HTR2 HTR1
        std::string sentence;
    };
    const refusal refusals[] = {
        {4, 1, "Pin 4 der 12AX7 ist ein Heizfaden: HV1 dort w\xc3\xbcrde die R\xc3\xb6hre zerst\xc3\xb6ren."},
        {2, 1,
         "Pin 2 der 12AX7 ist das Steuergitter von System 2: HV1 dort w\xc3\xbcrde die R\xc3\xb6hre zerst\xc3\xb6ren; "
         "Hochspannung geh\xc3\xb6rt nur an Anode, Schirmgitter oder Bremsgitter."},
        {5, 3,
         "Pin 5 der 12AX7 ist ein Heizfaden: GND dort ist keine Heizversorgung; der Heizfaden nimmt HEATER1, HEATER2 "
         "oder NULL."},
    };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.pin);
        boxes->shown.clear();
        invoke(radio(c.pin, c.row + 1));
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_EQ(boxes->shown[0].detail, c.sentence);
    }

    boxes->shown.clear();
    invoke(radio(7, 4));  // GND on the grid of section 1, its plate on HV2
    EXPECT_TRUE(boxes->shown.empty());
    const std::string warning =
        "Pin 7 der 12AX7 ist ein Steuergitter: GND dort l\xc3\xa4sst es ohne Vorspannung, w\xc3\xa4hrend seine Anode, "
        "Pin 6, HV2 hat;";
    EXPECT_NE(status_text().find(warning), std::string::npos) << status_text();

    boxes->answers.push_back("Nein");
    invoke(cell(".frame_bottom", 0, 2));  // Output enable
    ASSERT_EQ(boxes->questions.size(), 1u);
    EXPECT_EQ(boxes->questions[0].message, "Heizversorgung auf 12,6 V eingestellt?");
}

TEST_F(german_window_test, every_pattern_of_the_rules_sentences_has_its_translation) {
    start();
    for (const char* pattern : vorlix::finding_patterns()) EXPECT_NE(_(pattern), pattern);
}

}  // namespace
}  // namespace vorlix_gui::testing
