// The executor of step lists: the lists it refuses before anything goes
// out, the order in which it calls the front end's hooks, how far a list
// got when a step failed, and what may differ on the box afterwards.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "vorlix/apply_sequences.hpp"
#include "vorlix/step_executor.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

// Every call as one line: "sx! od", "say Reset crossbar", "ask", "wait 5", "quiet".
class recorded_hooks : public step_hooks {
public:
    std::vector<std::string> calls;
    bool answer = true;
    // The command whose sending throws, counted from 0; none by default.
    int failing_command = -1;

    void send(const box_step& step) override {
        if (sent_++ == failing_command) throw std::runtime_error("no reply");
        calls.push_back(step.command());
    }
    void say(std::string_view line) override { calls.push_back("say " + std::string(line)); }
    bool confirm_heater() override {
        calls.emplace_back("ask");
        return answer;
    }
    void wait(std::chrono::milliseconds duration) override {
        calls.push_back("wait " + std::to_string(duration.count()));
    }
    void await_quiet() override { calls.emplace_back("quiet"); }

private:
    int sent_ = 0;
};

struct refused_case {
    const char* name;
    box_steps steps;
};

class refused_list : public testing::TestWithParam<refused_case> {};

TEST_P(refused_list, is_refused_before_any_step_runs) {
    recorded_hooks hooks;
    step_progress progress;
    EXPECT_THROW(run_steps(GetParam().steps, hooks, progress), std::logic_error);
    EXPECT_TRUE(hooks.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(
    broken, refused_list,
    testing::Values(
        // The outputs may be on before the list: relays move only after an od.
        refused_case{"pin_before_any_od", {say_step("hello"), pin_step(3, source::hv1), outputs_off_step()}},
        refused_case{"reset_before_any_od", {reset_step(), outputs_off_step()}},
        refused_case{"grid_short_before_any_od", {grid_short_step(true)}},
        refused_case{"pin_after_an_oe_and_a_wait",
                     {outputs_off_step(), outputs_on_step(), wait_step(1s), pin_step(1, source::gnd)}},
        // The oe is the last command of its stage.
        refused_case{"od_right_after_an_oe", {outputs_off_step(), outputs_on_step(), outputs_off_step()}},
        refused_case{"second_oe", {outputs_off_step(), outputs_on_step(), say_step("again"), outputs_on_step()}},
        // Every wait has a bound.
        refused_case{"wait_of_nothing", {outputs_off_step(), outputs_on_step(), wait_step(0ms)}},
        refused_case{"negative_wait", {wait_step(-5ms)}},
        refused_case{"wait_past_the_longest", {wait_step(longest_wait + 1ms)}}),
    [](const testing::TestParamInfo<refused_case>& info) { return info.param.name; });

TEST(check_steps, takes_every_list_the_sequences_make) {
    const socket_sources wiring{source::hv1, source::negv, source::gnd, source::heater1, source::heater1};
    socket_roles roles;
    roles[3] = {parse_role("heater")};
    roles[4] = {parse_role("heater")};
    apply_plan plan{wiring, true, 0ms, roles};
    EXPECT_NO_THROW(check_steps(wiring_steps(plan)));
    plan.warm_up = longest_wait;
    EXPECT_NO_THROW(check_steps(wiring_steps(plan)));
    EXPECT_NO_THROW(check_steps(matrix_steps({wiring, true, true})));
    EXPECT_NO_THROW(check_steps(dead_socket_steps()));
    // The second stage of a warm-up, sent on its own, starts with an od.
    EXPECT_NO_THROW(check_steps(stages_of(wiring_steps(plan)).back()));
}

// A caller that saw the od acknowledged may move relays without another,
// until its own oe.
TEST(check_steps, takes_relays_first_only_after_an_acknowledged_od) {
    const box_steps cold_change{pin_step(3, source::hv1), grid_short_step(false), outputs_on_step()};
    EXPECT_THROW(check_steps(cold_change), std::logic_error);
    EXPECT_NO_THROW(check_steps(cold_change, outputs_before::acknowledged_off));
    EXPECT_THROW(
        check_steps({outputs_on_step(), wait_step(1s), pin_step(1, source::gnd)}, outputs_before::acknowledged_off),
        std::logic_error);
}

TEST(run_steps, waits_for_quiet_before_each_wait_and_at_the_end) {
    recorded_hooks hooks;
    const box_steps steps{say_step("Warm-up"),
                          outputs_off_step("Disable outputs"),
                          pin_step(4, source::heater1),
                          ask_heater_step(),
                          outputs_on_step(),
                          wait_step(1500ms),
                          outputs_off_step(),
                          pin_step(1, source::hv1),
                          outputs_on_step()};
    const auto progress = run_steps(steps, hooks);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"say Warm-up", "sx! od", "sx! 4 HTR1", "ask", "sx! oe", "quiet",
                                                     "wait 1500", "sx! od", "sx! 1 HV1", "sx! oe", "quiet"}));
    EXPECT_EQ(progress.at, steps.size());
    EXPECT_FALSE(progress.declined);
}

TEST(run_steps, a_no_to_the_heater_question_ends_the_list_there) {
    recorded_hooks hooks;
    hooks.answer = false;
    const box_steps steps{outputs_off_step(), pin_step(4, source::heater1), ask_heater_step(), outputs_on_step(),
                          wait_step(1s)};
    const auto progress = run_steps(steps, hooks);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"sx! od", "sx! 4 HTR1", "ask", "quiet"}));
    EXPECT_TRUE(progress.declined);
    EXPECT_EQ(progress.at, 2u);
}

// The window's apply fails at one command; the progress names it, and what
// may differ is read from the list from there on.
struct failure_case {
    int failing_command;  // od is 0, reset 1, pin 1 is 2, ..., the grid short 14, oe 15
    std::optional<int> first_pin;
    bool grid_short;
};

class failed_apply : public testing::TestWithParam<failure_case> {};

TEST_P(failed_apply, leaves_uncertain_what_its_list_had_still_to_set) {
    const auto steps = matrix_steps({{}, true, true});
    recorded_hooks hooks;
    hooks.failing_command = GetParam().failing_command;
    step_progress progress;
    EXPECT_THROW(run_steps(steps, hooks, progress), std::runtime_error);
    EXPECT_EQ(progress.at, static_cast<std::size_t>(GetParam().failing_command));
    EXPECT_EQ(hooks.calls.size(), static_cast<std::size_t>(GetParam().failing_command));
    const auto uncertain = uncertain_after(steps, progress.at);
    EXPECT_EQ(uncertain.first_pin, GetParam().first_pin);
    EXPECT_EQ(uncertain.grid_short, GetParam().grid_short);
}

INSTANTIATE_TEST_SUITE_P(commands, failed_apply,
                         testing::Values(failure_case{0, 1, true}, failure_case{1, 1, true}, failure_case{2, 1, true},
                                         failure_case{8, 7, true}, failure_case{13, 12, true},
                                         failure_case{14, std::nullopt, true}, failure_case{15, std::nullopt, false}));

TEST(uncertain_after, nothing_but_the_outputs_once_the_list_has_run) {
    const auto steps = matrix_steps({{}, true, true});
    const auto uncertain = uncertain_after(steps, steps.size());
    EXPECT_FALSE(uncertain.first_pin);
    EXPECT_FALSE(uncertain.grid_short);
}

TEST(stages_of, cuts_a_warm_up_at_its_wait_and_keeps_the_rest_in_order) {
    const box_steps steps{outputs_off_step(), outputs_on_step(),        wait_step(2s),
                          outputs_off_step(), pin_step(2, source::gnd), outputs_on_step()};
    const auto stages = stages_of(steps);
    ASSERT_EQ(stages.size(), 2u);
    EXPECT_EQ(stages[0], (box_steps{outputs_off_step(), outputs_on_step()}));
    EXPECT_EQ(stages[1], (box_steps{outputs_off_step(), pin_step(2, source::gnd), outputs_on_step()}));
}

}  // namespace
}  // namespace vorlix
