#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../gui_env/temp_dir.hpp"
#include "six_sn7_setup.hpp"
#include "window_fixture.hpp"

namespace vorlix_gui::testing {
namespace {

class heater_question_test : public window_test {
protected:
    void SetUp() override {
        start();
        app->vorlix_comport.set("/dev/ttyUSB7");
    }
    void open_setup(const std::string& text) {
        dialogs->answers.push_back(files.write("tube.toml", text).string());
        invoke(cell(".frame_bottom", 1, 0));
    }
    tk::widget output_enable() { return cell(".frame_bottom", 0, 2); }

    temp_dir files;
};

// Each step: a setup opened first (if any), then Output enable switched on
// with the answer given (none: no question may come), then off again.
TEST_F(heater_question_test, switching_the_outputs_on_asks_for_each_voltage_not_yet_confirmed) {
    struct step {
        std::string name;
        std::optional<std::string> opened_volts;
        int warm_up_seconds;
        std::optional<std::string> answer;
        bool outputs_on;
    };
    const std::vector<step> steps = {
        {"No leaves the outputs off", "6.3", 0, "No", false},
        {"No before a warm-up sends no heaters", std::nullopt, 30, "No", false},
        {"the same voltage, not yet confirmed, is asked again", std::nullopt, 0, "Yes", true},
        {"a confirmed voltage is not asked again", std::nullopt, 0, std::nullopt, true},
        {"nor after the same tube is opened again", "6.3", 0, std::nullopt, true},
        {"another voltage is asked", "12.6", 0, "Yes", true},
        {"and then the first again", "6.3", 0, "Yes", true},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.opened_volts) open_setup(six_sn7_setup(*s.opened_volts));
        app->warm_up->set_seconds(s.warm_up_seconds);
        ASSERT_EQ(app->vorlix_output_enable.get(), 0);
        clear_records();
        if (s.answer) boxes->answers.push_back(*s.answer);

        invoke(output_enable());

        if (s.answer) {
            ASSERT_EQ(boxes->questions.size(), 1u);
            EXPECT_EQ(boxes->questions[0].message,
                      "Heater supply set to " + (s.opened_volts ? *s.opened_volts : std::string("6.3")) + " V?");
            EXPECT_EQ(boxes->questions[0].answers, (std::vector<std::string>{"Yes", "No"}));
            EXPECT_EQ(boxes->questions[0].answers[boxes->questions[0].default_answer], "No");
        } else {
            EXPECT_TRUE(boxes->questions.empty());
        }
        EXPECT_EQ(app->vorlix_output_enable.get(), s.outputs_on ? 1 : 0);
        const auto sent = switch_commands();
        if (s.outputs_on) {
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), "sx! oe");
            invoke(output_enable());
        } else {
            EXPECT_TRUE(sent.empty()) << "nothing is sent when the user says No";
            EXPECT_EQ(outputs_text(), "Outputs off");
        }
    }
}

// A tapped heater's voltage is that of the wiring the matrix makes: the
// status line says the file's wiring, the question the matrix's when the
// outputs go on.
TEST_F(heater_question_test, a_tapped_heater_is_asked_the_voltage_of_the_wiring_in_the_matrix) {
    const auto my_ecc83 = [](const std::string& heater_pins) {
        return "tube = \"MY-ECC83\"\nbase = \"noval\"\nheater_volts = 12.6\nheater_amps = 0.15\n"
               "parallel_heater_volts = 6.3\nparallel_heater_amps = 0.3\n[pins]\n" +
               heater_pins + "[roles]\n4 = \"heater\"\n5 = \"heater\"\n9 = \"heater-tap\"\n";
    };
    open_setup(my_ecc83("4 = \"HEATER1\"\n5 = \"HEATER1\"\n9 = \"HEATER2\"\n"));
    EXPECT_EQ(status_text(), "MY-ECC83: set the heater supply to 6.3 V (0.3 A)");
    open_setup(my_ecc83("4 = \"HEATER1\"\n5 = \"HEATER2\"\n"));
    EXPECT_EQ(status_text(), "MY-ECC83: set the heater supply to 12.6 V (0.15 A)");
    struct step {
        const char* what;
        int pin5;  // rows of the matrix
        int pin9;
        std::string volts;
    };
    constexpr int heater1 = 6;
    constexpr int heater2 = 5;
    constexpr int null = 0;
    for (const auto& s : {step{"in series", heater2, null, "12.6"}, step{"in parallel", heater1, heater2, "6.3"}}) {
        SCOPED_TRACE(s.what);
        app->vorlix_rb_matrix[4].set(s.pin5);
        app->vorlix_rb_matrix[8].set(s.pin9);
        clear_records();
        boxes->answers.push_back("Yes");
        invoke(output_enable());
        ASSERT_EQ(boxes->questions.size(), 1u);
        EXPECT_EQ(boxes->questions[0].message, "Heater supply set to " + s.volts + " V?");
        EXPECT_EQ(switch_commands().back(), "sx! oe");
        invoke(output_enable());
    }
}

// Without a tube, or with one whose heater is not given, there is nothing to confirm.
TEST_F(heater_question_test, nothing_is_asked_without_a_heater_voltage) {
    for (const std::string& text : {std::string("[pins]\n2 = \"HV1\"\n"), six_sn7_setup(std::nullopt)}) {
        open_setup(text);
        clear_records();
        invoke(output_enable());
        EXPECT_TRUE(boxes->shown.empty());
        EXPECT_EQ(switch_commands().back(), "sx! oe");
        invoke(output_enable());
    }
}

// A directly heated tube's plate current returns through the heater supply,
// so the question asks that the supply is referred to GND as well.
TEST_F(heater_question_test, a_filament_type_is_asked_about_the_supply_referred_to_ground) {
    open_setup(R"(tube = "2A3"
base = "UX4"
heater_volts = 2.5
[pins]
1 = "HEATER1"
2 = "HV1"
3 = "NEGV"
4 = "HEATER2"
[roles]
1 = "filament"
2 = "plate"
3 = "grid"
4 = "filament"
)");
    clear_records();
    boxes->answers.push_back("Yes");
    invoke(output_enable());
    ASSERT_EQ(boxes->questions.size(), 1u);
    EXPECT_EQ(boxes->questions[0].message, "Heater supply set to 2.5 V and referred to GND?");
    EXPECT_NE(boxes->questions[0].detail.find("referred to GND"), std::string::npos);
    EXPECT_EQ(switch_commands().back(), "sx! oe");
}

}  // namespace
}  // namespace vorlix_gui::testing
