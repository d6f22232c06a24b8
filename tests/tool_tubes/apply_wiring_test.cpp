// The sequences that put a setup on the box, as the tool and Python send
// them: their commands in order, the question before the first output
// enable, the warm-up's two stages and the safe state; and the window's.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "socket_of.hpp"
#include "vorlix/setup_apply.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

// Every step as one line: "sx! od", "sgs! on", "ask", "wait 1000", "quiet".
class recorded_steps : public step_hooks {
public:
    std::vector<std::string> steps;
    bool answer = true;

    void send(const box_step& step) override { steps.push_back(step.command()); }
    void say(std::string_view) override {}
    bool confirm_heater() override {
        steps.emplace_back("ask");
        return answer;
    }
    void wait(std::chrono::milliseconds duration) override {
        steps.push_back("wait " + std::to_string(duration.count()));
    }
    void await_quiet() override { steps.emplace_back("quiet"); }
};

using testing::roles_of;
using testing::sources_of;

std::vector<std::string> pins(const std::vector<std::string>& box_names) {
    std::vector<std::string> steps;
    for (std::size_t pin = 1; pin <= 12; ++pin)
        steps.push_back("sx! " + std::to_string(pin) + " " + (pin <= box_names.size() ? box_names[pin - 1] : "NC"));
    return steps;
}

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// 12AX7 at 6.3 V: both heater ends on HEATER1, the tap on HEATER2.
const auto ax7_6v3 = sources_of({"HV1", "NEGV", "GND", "HEATER1", "HEATER1", "HV2", "NEGV", "GND", "HEATER2"});
const auto ax7_roles = roles_of(
    {{"plate:2"}, {"grid:2"}, {"cathode:2"}, {"heater"}, {"heater"}, {"plate"}, {"grid"}, {"cathode"}, {"heater-tap"}});
const std::vector<std::string> ax7_6v3_box{"HV1", "NV1", "GND", "HTR1", "HTR1", "HV2", "NV1", "GND", "HTR2"};

TEST(apply_wiring, sends_outputs_off_reset_grid_short_pins_then_asks_before_enabling) {
    recorded_steps steps;
    EXPECT_EQ(apply_wiring(steps, {ax7_6v3, true, 0ms, ax7_roles}), apply_outcome::enabled);
    EXPECT_EQ(steps.steps, joined({{"sx! od", "sx! reset", "sgs! on"}, pins(ax7_6v3_box), {"ask", "sx! oe", "quiet"}}));
}

TEST(apply_wiring, leaves_the_outputs_off_without_asking_when_not_to_enable) {
    recorded_steps steps;
    EXPECT_EQ(apply_wiring(steps, {ax7_6v3, false, 0ms, std::nullopt}), apply_outcome::not_enabled);
    EXPECT_EQ(steps.steps, joined({{"sx! od", "sx! reset", "sgs! on"}, pins(ax7_6v3_box), {"quiet"}}));
}

TEST(apply_wiring, a_no_leaves_the_socket_wired_with_the_outputs_off) {
    recorded_steps steps;
    steps.answer = false;
    EXPECT_EQ(apply_wiring(steps, {ax7_6v3, true, 0ms, ax7_roles}), apply_outcome::declined);
    EXPECT_EQ(steps.steps, joined({{"sx! od", "sx! reset", "sgs! on"}, pins(ax7_6v3_box), {"ask", "quiet"}}));
}

TEST(apply_wiring, warms_the_heaters_alone_with_the_tap_then_switches_the_rest_with_the_outputs_off) {
    recorded_steps steps;
    EXPECT_EQ(apply_wiring(steps, {ax7_6v3, true, 1500ms, ax7_roles}), apply_outcome::enabled);
    EXPECT_EQ(steps.steps, joined({{"sx! od", "sx! reset", "sgs! on"},
                                   pins({"NC", "NC", "NC", "HTR1", "HTR1", "NC", "NC", "NC", "HTR2"}),
                                   {"ask", "sx! oe", "quiet", "wait 1500", "sx! od"},
                                   pins(ax7_6v3_box),
                                   {"sx! oe", "quiet"}}));
}

TEST(apply_wiring, a_no_before_a_warm_up_leaves_only_the_heaters_wired_and_waits_for_nothing) {
    recorded_steps steps;
    steps.answer = false;
    EXPECT_EQ(apply_wiring(steps, {ax7_6v3, true, 1s, ax7_roles}), apply_outcome::declined);
    EXPECT_EQ(steps.steps.back(), "quiet");
    EXPECT_EQ(std::count(steps.steps.begin(), steps.steps.end(), "sx! oe"), 0);
}

TEST(apply_wiring, refuses_a_warm_up_it_cannot_do) {
    recorded_steps steps;
    EXPECT_THROW(apply_wiring(steps, {ax7_6v3, true, 1s, std::nullopt}), std::invalid_argument);
    EXPECT_THROW(apply_wiring(steps, {ax7_6v3, false, 1s, ax7_roles}), std::invalid_argument);
    EXPECT_TRUE(steps.steps.empty());
}

TEST(heaters_only, keeps_every_pin_that_is_part_of_a_heater_whatever_else_it_is) {
    // 5AR4: pin 8 is heater and cathode; the plates get nothing.
    const auto roles =
        roles_of({{"nc"}, {"heater"}, {"nc"}, {"plate:2"}, {"nc"}, {"plate"}, {"nc"}, {"heater", "cathode"}});
    const auto wiring = sources_of({"NULL", "HEATER1", "NULL", "HV2", "NULL", "HV1", "NULL", "HEATER2"});
    EXPECT_EQ(heaters_only(wiring, roles),
              sources_of({"NULL", "HEATER1", "NULL", "NULL", "NULL", "NULL", "NULL", "HEATER2"}));
    // 5Y3GT: the same rectifier with its filament named so.
    const auto filament =
        roles_of({{"nc"}, {"filament"}, {"nc"}, {"plate"}, {"nc"}, {"plate:2"}, {"nc"}, {"filament"}});
    EXPECT_EQ(heaters_only(wiring, filament),
              sources_of({"NULL", "HEATER1", "NULL", "NULL", "NULL", "NULL", "NULL", "HEATER2"}));
}

TEST(make_socket_dead, turns_the_outputs_off_first_then_resets_and_disconnects_every_pin) {
    recorded_steps steps;
    make_socket_dead(steps);
    EXPECT_EQ(steps.steps, joined({{"sx! od", "sx! reset"}, pins({}), {"quiet"}}));
}

// The window's apply: the grid short after the pins as its check box has
// it, oe only with "Output enable", nothing asked, each pin on the console.
struct matrix_case {
    const char* name;
    bool grid_short;
    bool enable;
    std::vector<std::string> tail;
};

class apply_matrix_sends : public ::testing::TestWithParam<matrix_case> {};

TEST_P(apply_matrix_sends, outputs_off_reset_pins_then_the_check_boxes) {
    class console_steps : public recorded_steps {
    public:
        std::vector<std::string> lines;
        void send(const box_step& step) override {
            if (!step.line.empty()) lines.push_back(step.line);
            recorded_steps::send(step);
        }
    } steps;
    matrix_settings settings;
    settings.wiring = sources_of({"HV1", "NEGV", "GND", "HEATER1", "HEATER2"});
    settings.grid_short = GetParam().grid_short;
    settings.enable = GetParam().enable;
    run_steps(matrix_steps(settings), steps);
    const auto wired = pins({"HV1", "NV1", "GND", "HTR1", "HTR2"});
    EXPECT_EQ(steps.steps, joined({{"sx! od", "sx! reset"}, wired, GetParam().tail, {"quiet"}}));
    EXPECT_EQ(steps.lines.at(2), "1 HV1");
    EXPECT_EQ(steps.lines.at(13), "12 NC");
}

INSTANTIATE_TEST_SUITE_P(check_boxes, apply_matrix_sends,
                         ::testing::Values(matrix_case{"neither", false, false, {"sgs! off"}},
                                           matrix_case{"grid_short", true, false, {"sgs! on"}},
                                           matrix_case{"output_enable", false, true, {"sgs! off", "sx! oe"}},
                                           matrix_case{"both", true, true, {"sgs! on", "sx! oe"}}),
                         [](const ::testing::TestParamInfo<matrix_case>& info) { return info.param.name; });

TEST(check_setup_wiring, names_the_label_pin_role_and_source_and_knows_nothing_without_roles) {
    tube_setup setup;
    setup.pins = sources_of({"HV1", "NEGV", "GND", "HV1", "HEATER2", "HV2", "NEGV", "GND"});
    EXPECT_NO_THROW(check_setup_wiring(setup, "12AX7.toml"));
    setup.roles = ax7_roles;
    try {
        check_setup_wiring(setup, "12AX7.toml");
        FAIL() << "a heater on HV1 was let through";
    } catch (const wiring_refused& refused) {
        ASSERT_EQ(refused.lines().size(), 1u);
        EXPECT_EQ(refused.lines()[0], "12AX7.toml: pin 4 is a heater: HV1 there would destroy the tube");
        EXPECT_EQ(std::string(refused.what()), refused.lines()[0]);
    }
}

}  // namespace
}  // namespace vorlix
