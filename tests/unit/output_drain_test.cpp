#include "vorlix/output_drain.hpp"

#include <gtest/gtest.h>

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

    int queued(int fd, int& count) override {
        EXPECT_EQ(fd, 7);
        ++polls;
        int answer = answers_.front();
        if (answers_.size() > 1) answers_.pop_front();
        if (answer < 0) return -answer;
        count = answer;
        return 0;
    }
    void discard(int fd) override { discarded.push_back(fd); }
    std::chrono::steady_clock::time_point now() override { return clock_ += 10us; }
    void pause(microseconds how_long) override {
        pauses.push_back(how_long);
        clock_ += how_long;
    }

    microseconds elapsed() const { return std::chrono::duration_cast<microseconds>(clock_ - start_); }

    int polls = 0;
    std::vector<int> discarded;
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
    drain_output(7, 1000ms, queue);
    EXPECT_EQ(queue.polls, GetParam().polls);
    EXPECT_TRUE(queue.discarded.empty());
}

INSTANTIATE_TEST_SUITE_P(
    queues, drains,
    ::testing::Values(drained_case{"empty_at_once", {0}, 1}, drained_case{"empties_while_waiting", {12, 5, 1, 0}, 4},
                      drained_case{"interrupted_calls_are_asked_again", {-EINTR, 3, -EINTR, 0}, 4}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(drain_output, an_interrupted_call_does_not_wait) {
    scripted_queue queue({-EINTR, -EINTR, 0});
    drain_output(7, 1000ms, queue);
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
        drain_output(7, 250ms, queue);
        FAIL() << "no error";
    } catch (const serial_error& e) {
        EXPECT_STREQ(e.what(), "Write timeout");
    }
    EXPECT_EQ(queue.discarded, std::vector<int>{7});
    EXPECT_GE(queue.elapsed(), 250ms);
    EXPECT_LT(queue.elapsed(), 251ms);
}

INSTANTIATE_TEST_SUITE_P(queues, stuck,
                         ::testing::Values(stuck_case{"bytes_never_leave", 64},
                                           stuck_case{"every_call_interrupted", -EINTR}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(drain_output, waits_briefly_at_first_and_never_long) {
    scripted_queue queue({9});
    EXPECT_THROW(drain_output(7, 1000ms, queue), serial_error);
    ASSERT_GT(queue.pauses.size(), 10u);
    EXPECT_LE(queue.pauses.front(), 1ms);
    for (auto pause : queue.pauses) EXPECT_LE(pause, 16ms);
}

TEST(drain_output, a_failing_call_raises_the_system_text_and_discards_nothing) {
    scripted_queue queue({-EIO});
    try {
        drain_output(7, 1000ms, queue);
        FAIL() << "no error";
    } catch (const serial_error& e) {
        EXPECT_STREQ(e.what(), std::strerror(EIO));
        EXPECT_EQ(e.code().value(), EIO);
    }
    EXPECT_TRUE(queue.discarded.empty());
}

}  // namespace
}  // namespace vorlix::testing
