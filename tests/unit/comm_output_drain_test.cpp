// The bounded wait for a Windows COM port's output queue, on a played queue.

#include <gtest/gtest.h>

#include <vector>

#include "vorlix/comm_output_drain.hpp"
#include "vorlix/serial_port.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;

// A queue that holds `counts` in turn (the last one for ever), on a clock
// that moves only when the wait pauses.
class played_queue final : public comm_output_queue {
public:
    explicit played_queue(std::vector<unsigned long> counts, unsigned long error = 0)
        : counts_(std::move(counts)), error_(error) {}

    unsigned long queued(void*, unsigned long& count) override {
        ++queries;
        if (error_ != 0) return error_;
        count = counts_[std::min(next_++, counts_.size() - 1)];
        return 0;
    }
    void discard(void*) override { ++discards; }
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

TEST(comm_output_drain, returns_once_the_queue_is_empty_without_discarding) {
    played_queue queue({14, 9, 3, 0});
    drain_comm_output(nullptr, 1000ms, queue);
    EXPECT_EQ(queue.queries, 4);
    EXPECT_EQ(queue.discards, 0);
    EXPECT_LT(queue.paused, 10ms);
}

TEST(comm_output_drain, an_empty_queue_returns_at_once_even_with_no_time_left) {
    played_queue queue({0});
    drain_comm_output(nullptr, 0ms, queue);
    EXPECT_EQ(queue.queries, 1);
    EXPECT_EQ(queue.paused, 0us);
}

TEST(comm_output_drain, a_queue_that_never_empties_is_purged_at_the_write_time_out) {
    played_queue queue({14});
    try {
        drain_comm_output(nullptr, 1000ms, queue);
        FAIL() << "no error";
    } catch (const serial_error& error) {
        EXPECT_STREQ(error.what(), "Write timeout");
    }
    EXPECT_EQ(queue.discards, 1);
    // Up to the bound and not past it.
    EXPECT_EQ(queue.paused, 1000ms);
}

TEST(comm_output_drain, a_failing_query_throws_the_system_error_and_discards_nothing) {
    played_queue queue({0}, 1167);  // ERROR_DEVICE_NOT_CONNECTED: the box unplugged
    try {
        drain_comm_output(nullptr, 1000ms, queue);
        FAIL() << "no error";
    } catch (const serial_error& error) {
        EXPECT_EQ(error.code(), std::error_code(1167, std::system_category()));
        EXPECT_EQ(std::string(error.what()), std::system_category().message(1167));
    }
    EXPECT_EQ(queue.discards, 0);
}

}  // namespace
}  // namespace vorlix
