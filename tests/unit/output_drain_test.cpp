#include "vorlix/output_drain.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "vorlix/serial_port.hpp"

namespace vorlix::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;

// A queue that answers from a script (a count, or a negative errno value)
// and repeats its last answer; its clock moves by the pauses and a little
// at every look.
class scripted_queue final : public output_queue {
public:
    explicit scripted_queue(std::vector<int> answers) : answers_(answers.begin(), answers.end()) {}

    std::size_t queued(std::error_code& error) override {
        ++polls;
        int answer = answers_.front();
        if (answers_.size() > 1) answers_.pop_front();
        if (answer < 0) {
            error = std::error_code(-answer, std::generic_category());
            return 0;
        }
        return static_cast<std::size_t>(answer);
    }
    void discard() override { ++discards; }
    std::chrono::steady_clock::time_point now() override { return clock_ += 10us; }
    void pause(microseconds how_long) override {
        pauses.push_back(how_long);
        clock_ += how_long;
    }

    microseconds elapsed() const { return std::chrono::duration_cast<microseconds>(clock_ - start_); }

    int polls = 0;
    int discards = 0;
    std::vector<microseconds> pauses;

private:
    std::deque<int> answers_;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point clock_{};
};

struct drained_case {
    const char* what;
    std::vector<int> answers;
    int polls;
};

class drains : public ::testing::TestWithParam<drained_case> {};

TEST_P(drains, returns_once_the_queue_is_empty_and_discards_nothing) {
    scripted_queue queue(GetParam().answers);
    drain_output(queue, 1000ms);
    EXPECT_EQ(queue.polls, GetParam().polls);
    EXPECT_EQ(queue.discards, 0);
}

INSTANTIATE_TEST_SUITE_P(
    queues, drains,
    ::testing::Values(drained_case{"empty_at_once", {0}, 1}, drained_case{"empties_while_waiting", {12, 5, 1, 0}, 4},
                      drained_case{"interrupted_calls_are_asked_again", {-EINTR, 3, -EINTR, 0}, 4}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(drain_output, an_interrupted_call_does_not_wait) {
    scripted_queue queue({-EINTR, -EINTR, 0});
    drain_output(queue, 1000ms);
    EXPECT_TRUE(queue.pauses.empty());
}

struct stuck_case {
    const char* what;
    int answer;
};

class stuck : public ::testing::TestWithParam<stuck_case> {};

TEST_P(stuck, queue_is_discarded_at_the_write_time_out_and_nothing_waits_on) {
    scripted_queue queue({GetParam().answer});
    try {
        drain_output(queue, 250ms);
        FAIL() << "no error";
    } catch (const serial_error& e) {
        EXPECT_STREQ(e.what(), "Write timeout");
    }
    EXPECT_EQ(queue.discards, 1);
    EXPECT_GE(queue.elapsed(), 250ms);
    EXPECT_LT(queue.elapsed(), 251ms);
}

INSTANTIATE_TEST_SUITE_P(queues, stuck,
                         ::testing::Values(stuck_case{"bytes_never_leave", 64},
                                           stuck_case{"every_call_interrupted", -EINTR}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(drain_output, waits_briefly_at_first_and_never_long) {
    scripted_queue queue({9});
    EXPECT_THROW(drain_output(queue, 1000ms), serial_error);
    ASSERT_GT(queue.pauses.size(), 10u);
    EXPECT_LE(queue.pauses.front(), 1ms);
    for (auto pause : queue.pauses) EXPECT_LE(pause, 16ms);
}

TEST(drain_output, a_failing_call_raises_the_system_text_and_discards_nothing) {
    scripted_queue queue({-EIO});
    try {
        drain_output(queue, 1000ms);
        FAIL() << "no error";
    } catch (const serial_error& e) {
        EXPECT_STREQ(e.what(), std::strerror(EIO));
        EXPECT_EQ(e.code().value(), EIO);
    }
    EXPECT_EQ(queue.discards, 0);
}

// A queue that holds `counts` in turn (the last one for ever), on a clock
// that moves only when the wait pauses; its failure is a Windows COM port's
// system error code.
class played_queue final : public output_queue {
public:
    explicit played_queue(std::vector<unsigned long> counts, unsigned long error = 0)
        : counts_(std::move(counts)), error_(error) {}

    std::size_t queued(std::error_code& error) override {
        ++queries;
        if (error_ != 0) {
            error = std::error_code(static_cast<int>(error_), std::system_category());
            return 0;
        }
        return counts_[std::min(next_++, counts_.size() - 1)];
    }
    void discard() override { ++discards; }
    std::chrono::steady_clock::time_point now() override { return clock_; }
    void pause(std::chrono::microseconds how_long) override {
        paused += how_long;
        clock_ += how_long;
    }

    int queries = 0;
    int discards = 0;
    std::chrono::microseconds paused{0};

private:
    std::vector<unsigned long> counts_;
    unsigned long error_;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point clock_{};
};

TEST(drain_output_on_a_played_clock, returns_once_the_queue_is_empty_without_discarding) {
    played_queue queue({14, 9, 3, 0});
    drain_output(queue, 1000ms);
    EXPECT_EQ(queue.queries, 4);
    EXPECT_EQ(queue.discards, 0);
    EXPECT_LT(queue.paused, 10ms);
}

TEST(drain_output_on_a_played_clock, an_empty_queue_returns_at_once_even_with_no_time_left) {
    played_queue queue({0});
    drain_output(queue, 0ms);
    EXPECT_EQ(queue.queries, 1);
    EXPECT_EQ(queue.paused, 0us);
}

TEST(drain_output_on_a_played_clock, a_queue_that_never_empties_is_purged_at_the_write_time_out) {
    played_queue queue({14});
    try {
        drain_output(queue, 1000ms);
        FAIL() << "no error";
    } catch (const serial_error& error) {
        EXPECT_STREQ(error.what(), "Write timeout");
    }
    EXPECT_EQ(queue.discards, 1);
    // Up to the bound and not past it.
    EXPECT_EQ(queue.paused, 1000ms);
}

TEST(drain_output_on_a_played_clock, a_failing_query_throws_the_system_error_and_discards_nothing) {
    played_queue queue({0}, 1167);  // ERROR_DEVICE_NOT_CONNECTED: the box unplugged
    try {
        drain_output(queue, 1000ms);
        FAIL() << "no error";
    } catch (const serial_error& error) {
        EXPECT_EQ(error.code(), std::error_code(1167, std::system_category()));
        EXPECT_EQ(std::string(error.what()), std::system_category().message(1167));
    }
    EXPECT_EQ(queue.discards, 0);
}

}  // namespace
}  // namespace vorlix::testing
