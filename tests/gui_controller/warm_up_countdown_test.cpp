#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "controller/warm_up_countdown.hpp"

namespace vorlix_gui {
namespace {

using namespace std::chrono_literals;
using clock_type = warm_up_countdown::clock;

const clock_type::time_point start_time{};

// The count in the status line and the wait before the next tick, at
// moments of a three-second warm-up.
TEST(warm_up_countdown_test, counts_whole_seconds_up_and_ticks_when_the_count_changes) {
    struct moment {
        clock_type::duration since_start;
        bool done;
        long long seconds_left;
        std::chrono::milliseconds next;
    };
    const std::vector<moment> moments = {
        {0ms, false, 3, 1000ms},   {1ms, false, 3, 999ms},  {999ms, false, 3, 1ms}, {1000ms, false, 2, 1000ms},
        {2500ms, false, 1, 500ms}, {2999ms, false, 1, 1ms}, {3000ms, true, 0, 0ms}, {10s, true, 0, 0ms},
    };
    warm_up_countdown countdown;
    countdown.start("/dev/ttyUSB7", {vorlix::outputs_off_step(), vorlix::outputs_on_step()}, start_time + 3s);
    for (const auto& m : moments) {
        SCOPED_TRACE(std::chrono::duration_cast<std::chrono::milliseconds>(m.since_start).count());
        const auto tick = countdown.at(start_time + m.since_start);
        EXPECT_EQ(tick.done, m.done);
        EXPECT_EQ(tick.seconds_left, m.seconds_left);
        EXPECT_EQ(tick.next, m.next);
    }
}

// A fraction of a millisecond before the next second still waits for it.
TEST(warm_up_countdown_test, a_tick_never_comes_before_the_count_changes) {
    warm_up_countdown countdown;
    countdown.start("p", {}, start_time + 2s);
    const auto now = start_time + 1500us;
    const auto tick = countdown.at(now);
    EXPECT_EQ(tick.seconds_left, 2);
    EXPECT_GE(now + tick.next, start_time + 1s);
}

TEST(warm_up_countdown_test, ending_hands_over_the_second_stage_once) {
    warm_up_countdown countdown;
    EXPECT_FALSE(countdown.end());
    const vorlix::box_steps whole{vorlix::outputs_off_step(), vorlix::pin_step(1, vorlix::source::null),
                                  vorlix::outputs_on_step()};
    countdown.start("/dev/ttyUSB7", whole, start_time + 5s);
    EXPECT_TRUE(countdown.under_way());
    EXPECT_EQ(countdown.port(), "/dev/ttyUSB7");
    EXPECT_THROW(countdown.start("/dev/ttyUSB8", {}, start_time), std::logic_error);

    const auto ended = countdown.end();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->port, "/dev/ttyUSB7");
    EXPECT_EQ(ended->whole.size(), whole.size());
    EXPECT_EQ(ended->end, start_time + 5s);
    EXPECT_FALSE(countdown.under_way());
    EXPECT_FALSE(countdown.end());
    EXPECT_THROW(countdown.at(start_time), std::logic_error);
    EXPECT_THROW(countdown.port(), std::logic_error);
}

}  // namespace
}  // namespace vorlix_gui
