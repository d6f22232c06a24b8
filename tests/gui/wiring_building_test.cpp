#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

using sources = std::array<int, 12>;  // positions in NC HV1 HV2 GND NV1 HTR2 HTR1

// The matrix's rows: NC is row 1.
constexpr int nc_row = 1;
constexpr int hv1_row = 2;
constexpr int htr2_row = 6;
constexpr int htr1_row = 7;

const std::string marked = "#ffd966";

const std::string missing_heater_end =
    "Still missing before Output enable: Pin 5 of the 12AX7 is a heater: NULL there leaves the heater unlit with "
    "HEATER1 on pin 4; its ends take HEATER1 and HEATER2.";

class wiring_building_test : public window_test {
protected:
    void SetUp() override {
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
        choose("12AX7");
        clear_records();
    }

    void choose(const std::string& entry) {
        const tk::widget chooser(interp, ".frame_tube.tube_chooser");
        eval({chooser.path(), "set", entry});
        eval({"event", "generate", chooser.path(), "<<ComboboxSelected>>"});
    }
    sources matrix() {
        sources shown{};
        for (std::size_t pin = 0; pin < shown.size(); ++pin) shown[pin] = app->vorlix_rb_matrix[pin].get();
        return shown;
    }
    std::string header_background(int pin) { return cell(".frame_top", 0, pin).cget("-bg"); }
    std::vector<int> marked_pins() {
        std::vector<int> pins;
        for (int pin = 1; pin <= 12; ++pin)
            if (header_background(pin) == marked) pins.push_back(pin);
        return pins;
    }
    bool status_ends_with(std::string_view end) {
        const std::string text = status_text();
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    tk::widget output_enable() { return cell(".frame_bottom", 0, 2); }
    tk::widget reset_button() { return cell(".frame_bottom", 0, 0); }
    // Reset, then HEATER1 on pin 4 alone: the heater waits on pin 5.
    void start_a_heater() {
        invoke(reset_button());
        invoke(radio(4, htr1_row));
        clear_records();
    }
};

TEST_F(wiring_building_test, with_the_outputs_off_a_heater_is_set_one_end_at_a_time) {
    invoke(reset_button());
    ASSERT_EQ(outputs_text(), "Outputs off");
    clear_records();

    invoke(radio(4, htr1_row));
    EXPECT_EQ(switch_commands(), apply_commands({0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0}, false, false));
    EXPECT_TRUE(boxes->shown.empty());
    EXPECT_TRUE(status_ends_with(". " + missing_heater_end)) << status_text();
    EXPECT_NE(status_text().find("settings applied"), std::string::npos) << status_text();
    EXPECT_EQ(marked_pins(), std::vector<int>{5});

    invoke(radio(5, htr2_row));
    EXPECT_EQ(app->vorlix_rb_matrix[4].get(), 5);
    EXPECT_EQ(status_text().find("Still missing"), std::string::npos) << status_text();
    EXPECT_EQ(marked_pins(), std::vector<int>{});
}

TEST_F(wiring_building_test, a_harmful_click_is_refused_while_the_wiring_is_incomplete) {
    start_a_heater();
    const sources held = matrix();

    invoke(radio(5, hv1_row));

    EXPECT_TRUE(switch_commands().empty());
    EXPECT_EQ(matrix(), held);
    const std::string sentence = "Pin 5 of the 12AX7 is a heater: HV1 there would destroy the tube.";
    ASSERT_EQ(boxes->shown.size(), 1u);
    EXPECT_EQ(boxes->shown[0].message, "Nothing was sent: this wiring would harm the tube.");
    EXPECT_EQ(boxes->shown[0].detail, sentence);
    EXPECT_EQ(status_text(), sentence);
    EXPECT_EQ(marked_pins(), std::vector<int>{5});
}

// Neither a plain switch-on nor a warm-up gets past an incomplete wiring.
TEST_F(wiring_building_test, output_enable_is_refused_while_the_wiring_is_incomplete) {
    for (const int warm_up_seconds : {0, 10}) {
        SCOPED_TRACE(warm_up_seconds);
        start_a_heater();
        app->warm_up->set_seconds(warm_up_seconds);
        boxes->answers.push_back("Yes");  // to a heater question, should one come

        invoke(output_enable());

        EXPECT_TRUE(switch_commands().empty());
        EXPECT_EQ(app->vorlix_output_enable.get(), 0);
        EXPECT_EQ(outputs_text(), "Outputs off");
        EXPECT_TRUE(boxes->questions.empty());
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_EQ(boxes->shown[0].detail,
                  "Pin 5 of the 12AX7 is a heater: NULL there leaves the heater unlit with HEATER1 on pin 4; its ends "
                  "take HEATER1 and HEATER2.");
        boxes->answers.clear();
    }
}

// "Outputs off" must be the box's word: with the outputs on or unknown an
// incomplete wiring is refused like a harmful one.
TEST_F(wiring_building_test, an_incomplete_click_is_refused_unless_the_box_has_the_outputs_off) {
    struct state_case {
        std::string what;
        std::function<void()> arrange;
        std::string outputs;
    };
    const std::vector<state_case> states = {
        {"outputs on",
         [this] {
             boxes->answers.push_back("Yes");
             invoke(output_enable());
         },
         "OUTPUTS ENABLED"},
        {"outputs unknown",
         [this] {
             box->responder = [](std::string_view command) {
                 return command == "sx! reset" ? std::string("\r\n") : identifying_reply(command);
             };
             try {
                 invoke(radio(8, nc_row));  // the cathode of section 1 off: sound
             } catch (const std::exception&) {
                 // The failed apply is reported elsewhere.
             }
             box->responder = identifying_reply;
         },
         "OUTPUTS UNKNOWN"},
    };
    for (const auto& s : states) {
        SCOPED_TRACE(s.what);
        choose("no tube");
        choose("12AX7");
        s.arrange();
        ASSERT_EQ(outputs_text(), s.outputs);
        const sources held = matrix();
        clear_records();

        invoke(radio(7, nc_row));  // the grid of section 1 open under its plate on HV2

        EXPECT_TRUE(switch_commands().empty());
        EXPECT_EQ(matrix(), held);
        ASSERT_EQ(boxes->shown.size(), 1u);
        EXPECT_EQ(boxes->shown[0].message, "Nothing was sent: the outputs may be on, and this wiring is not complete.");
        EXPECT_EQ(status_text(),
                  "Pin 7 of the 12AX7 is a control grid: it floats while its plate, pin 6, has HV2; put it on NEGV.");
    }
}

// Without rules nothing would judge a half-built wiring: it goes to NC first.
TEST_F(wiring_building_test, leaving_the_rules_with_an_incomplete_wiring_puts_every_pin_on_nc_first) {
    temp_dir files;
    const auto plain = files.write("plain.toml", "[pins]\n3 = \"GND\"\n");
    struct leave_case {
        std::string what;
        std::function<void()> leave;
        std::vector<std::string> sent_after_nc;
        sources shown;
    };
    const std::vector<leave_case> cases = {
        {"no tube", [this] { choose("no tube"); }, {}, {}},
        {"a setup without roles",
         [&] {
             dialogs->answers.push_back(plain.string());
             invoke(cell(".frame_bottom", 1, 0));
         },
         apply_commands({0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, false),
         {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose("12AX7");
        start_a_heater();

        c.leave();

        auto sent = apply_commands_all_nc();
        sent.insert(sent.end(), c.sent_after_nc.begin(), c.sent_after_nc.end());
        EXPECT_EQ(switch_commands(), sent);
        EXPECT_EQ(matrix(), c.shown);
        EXPECT_FALSE(app->loaded_tube());
        EXPECT_TRUE(status_ends_with(". The wiring of the 12AX7 was not complete: every pin was put on NC first."))
            << status_text();
        EXPECT_EQ(marked_pins(), std::vector<int>{});
    }

    // A complete wiring stays as it is.
    choose("12AX7");
    clear_records();
    choose("no tube");
    EXPECT_TRUE(switch_commands().empty());
    EXPECT_EQ(status_text().find("NC first"), std::string::npos) << status_text();
}

}  // namespace
}  // namespace vorlix_gui::testing
