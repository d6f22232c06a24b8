#include "vorlix/audit/audit_recorder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temporary_folder.hpp"
#include "vorlix/audit/log_check.hpp"
#include "vorlix/audit/log_line.hpp"
#include "vorlix/audit/log_reader.hpp"

namespace vorlix::audit {
namespace {

struct command_case {
    const char* command;
    bool answered;
};

box_state after(std::initializer_list<command_case> commands) {
    box_state state;
    for (const auto& command : commands) apply_command(state, command.command, command.answered);
    return state;
}

TEST(AuditRecorder, StateFollowsWhatTheBoxAnswered) {
    auto state = after({{"sx! od", true},
                        {"sx! reset", true},
                        {"sgs! on", true},
                        {"sx! 3 NV1", true},
                        {"sx! 12 HTR2", true},
                        {"sx! oe", true}});
    EXPECT_EQ(state.outputs, "on");
    EXPECT_EQ(state.grid_short, "on");
    EXPECT_EQ(state.pins[0], "NULL");
    EXPECT_EQ(state.pins[2], "NEGV");
    EXPECT_EQ(state.pins[11], "HEATER2");

    // An unanswered command leaves what it touched open.
    state = after({{"sx! reset", true}, {"sx! 4 HV1", false}});
    EXPECT_EQ(state.pins[3], "unknown");
    EXPECT_EQ(state.pins[4], "NULL");
    EXPECT_EQ(after({{"sx! od", true}, {"sx! oe", false}}).outputs, "unknown");
    EXPECT_EQ(after({{"sgs! on", true}, {"sgs! off", false}}).grid_short, "unknown");
    EXPECT_EQ(after({{"sx! reset", true}, {"sx! reset", false}}).pins[7], "unknown");
    // Before anything is answered the log cannot know the box.
    EXPECT_EQ(after({}), box_state{});
}

change_info tool_change() {
    change_info change;
    change.program = "vorlix";
    change.user = "anna";
    change.host = "bench";
    change.pid = 7;
    change.box = "SN7";
    change.action = "off";
    return change;
}

TEST(AuditRecorder, WritesAnIntentThenAnOutcomeOfTheSameChange) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    audit_log log(file, [](const std::string& warning) { FAIL() << warning; });
    audit_recorder recorder(log);
    recorder.intent(tool_change());
    recorder.sent("sx! od", true);
    recorder.sent("sx! reset", false);
    recorder.outcome("failed: the box did not answer");

    const auto changes = read_changes(read_lines(file));
    ASSERT_EQ(changes.changes.size(), 1u);
    const auto& change = changes.changes[0];
    ASSERT_TRUE(change.intent && change.outcome);
    const auto id = change.intent->text_of("id");
    EXPECT_TRUE(id.starts_with("bench-7-")) << id;
    EXPECT_EQ(change.outcome->text_of("id"), id);
    EXPECT_EQ(change.outcome->text_of("outcome"), "failed: the box did not answer");
    EXPECT_EQ(*change.outcome->find("sent"), json_value(json_array{"sx! od", "sx! reset"}));
    const auto state = state_of(*change.outcome);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->outputs, "off");
    EXPECT_EQ(state->pins[0], "unknown");
    EXPECT_FALSE(check_log(file).first_break);

    // The next change has an id of its own and starts from what the box
    // acknowledged before; another box starts unknown.
    recorder.intent(tool_change());
    recorder.sent("sx! 2 HV1", true);
    recorder.outcome("ok");
    EXPECT_NE(read_changes(read_lines(file)).changes.back().intent->text_of("id"), id);
    EXPECT_EQ(recorder.state().outputs, "off");
    EXPECT_EQ(recorder.state().pins[1], "HV1");
    auto other_box = tool_change();
    other_box.box = "SN8";
    recorder.intent(other_box);
    EXPECT_EQ(recorder.state(), box_state{});
}

TEST(AuditRecorder, AnIntentWithoutOutcomeLeavesTheBoxUnknown) {
    temporary_folder folder;
    const auto file = folder.path() / "audit.jsonl";
    audit_log log(file, [](const std::string& warning) { FAIL() << warning; });
    {
        audit_recorder finished(log);
        auto change = tool_change();
        finished.intent(change);
        finished.sent("sx! oe", true);
        finished.outcome("ok");
        audit_recorder killed(log);
        killed.intent(change);
        killed.sent("sx! od", true);
    }
    const auto changes = read_changes(read_lines(file)).changes;
    const auto known = last_state(changes, "SN7");
    ASSERT_TRUE(known);
    EXPECT_FALSE(known->change.outcome);
    EXPECT_EQ(known->state, box_state{});
    EXPECT_FALSE(last_state(changes, "SN8"));
}

}  // namespace
}  // namespace vorlix::audit
