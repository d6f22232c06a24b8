#include <gtest/gtest.h>

#include <chrono>

#include "vorlix/audit/log_line.hpp"

namespace vorlix::audit {
namespace {

using namespace std::chrono;

TEST(LogLine, StampsUtcWithMilliseconds) {
    const struct {
        sys_days day;
        milliseconds into_day;
        const char* stamp;
    } cases[] = {
        {sys_days{year{2027} / 1 / 3}, hours{14} + minutes{2} + seconds{11} + milliseconds{532},
         "2027-01-03T14:02:11.532Z"},
        {sys_days{year{1970} / 1 / 1}, milliseconds{0}, "1970-01-01T00:00:00.000Z"},
        {sys_days{year{2028} / 2 / 29}, hours{23} + minutes{59} + seconds{59} + milliseconds{999},
         "2028-02-29T23:59:59.999Z"},
    };
    for (const auto& example : cases) {
        const system_clock::time_point time = example.day + example.into_day;
        EXPECT_EQ(utc_timestamp(time), example.stamp);
        EXPECT_EQ(parse_utc_timestamp(example.stamp), time);
    }
    EXPECT_FALSE(parse_utc_timestamp("2027-01-03 14:02:11.532Z"));
    EXPECT_FALSE(parse_utc_timestamp("2027-13-03T14:02:11.532Z"));
}

change_info example_change() {
    change_info change;
    change.program = "vorlix";
    change.version = "0.2";
    change.user = "anna";
    change.host = "bench";
    change.pid = 31;
    change.box = "SN1";
    change.firmware = "1.4";
    change.port = "/dev/ttyACM0";
    change.tube = "EL34";
    change.action = "apply";
    return change;
}

TEST(LogLine, OutcomeHoldsItsFieldsInOrderAndItsStateReadsBack) {
    box_state state;
    state.pins[0] = "HV1";
    state.pins[11] = "NULL";
    state.outputs = "on";
    state.grid_short = "off";
    const json_value line =
        outcome_line("bench-31-1", "2027-01-03T14:02:11.532Z", example_change(), {"sx! reset", "sx! oe"}, "ok", state);
    EXPECT_EQ(write_json(line),
              "{\"kind\":\"outcome\",\"id\":\"bench-31-1\",\"time\":\"2027-01-03T14:02:11.532Z\",\"program\":"
              "\"vorlix\",\"version\":\"0.2\",\"user\":\"anna\",\"host\":\"bench\",\"pid\":31,\"client\":null,"
              "\"box\":\"SN1\",\"firmware\":\"1.4\",\"port\":\"/dev/ttyACM0\",\"tube\":\"EL34\",\"action\":\"apply\","
              "\"sent\":[\"sx! reset\",\"sx! oe\"],\"outcome\":\"ok\",\"state\":{\"pins\":[\"HV1\",\"unknown\","
              "\"unknown\",\"unknown\",\"unknown\",\"unknown\",\"unknown\",\"unknown\",\"unknown\",\"unknown\","
              "\"unknown\",\"NULL\"],\"outputs\":\"on\",\"grid_short\":\"off\"}}");
    EXPECT_EQ(state_of(line), state);
    EXPECT_FALSE(state_of(json_value(intent_line("bench-31-1", "2027-01-03T14:02:11.532Z", example_change()))));
}

}  // namespace
}  // namespace vorlix::audit
