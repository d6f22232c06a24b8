// Stops asked for by a signal: the first one counts, a wait ends soon after
// one, and the handlers record the real signal without ending the process.

#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <thread>

#include "interruption.hpp"

namespace vorlix {
namespace {

using namespace std::chrono_literals;
using clock = std::chrono::steady_clock;

TEST(interruption, the_first_stop_counts_and_is_thrown_between_commands) {
    stop_signals handlers;
    EXPECT_NO_THROW(stop_if_interrupted());
    request_stop(terminate_signal);
    request_stop(interrupt_signal);
    try {
        stop_if_interrupted();
        FAIL() << "no stop";
    } catch (const interrupted& stop) {
        EXPECT_EQ(stop.signal(), terminate_signal);
        EXPECT_EQ(exit_status_after(stop.signal()), 143);
        EXPECT_STREQ(stop.what(), "interrupted by SIGTERM");
    }
}

TEST(interruption, a_wait_runs_its_time_without_a_stop_and_ends_soon_after_one) {
    stop_signals handlers;
    auto started = clock::now();
    wait_or_stop(60ms);
    EXPECT_GE(clock::now() - started, 60ms);

    std::thread stopper([] {
        std::this_thread::sleep_for(50ms);
        request_stop(hang_up_signal);
    });
    started = clock::now();
    EXPECT_THROW(wait_or_stop(30s), interrupted);
    stopper.join();
    EXPECT_LT(clock::now() - started, 5s);
}

#ifndef _WIN32
struct recorded_signal {
    int signal;
    int exit_status;
    const char* name;
};

class a_stop_signal : public ::testing::TestWithParam<recorded_signal> {};

TEST_P(a_stop_signal, is_recorded_by_its_number_and_named) {
    stop_signals handlers;
    std::raise(GetParam().signal);
    ASSERT_EQ(requested_stop(), GetParam().signal);
    EXPECT_EQ(exit_status_after(requested_stop()), GetParam().exit_status);
    EXPECT_EQ(signal_name(requested_stop()), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(signals, a_stop_signal,
                         ::testing::Values(recorded_signal{SIGINT, 130, "SIGINT"},
                                           recorded_signal{SIGQUIT, 131, "SIGQUIT"},
                                           recorded_signal{SIGTERM, 143, "SIGTERM"},
                                           recorded_signal{SIGHUP, 129, "SIGHUP"}));

TEST(interruption, a_closed_pipe_stops_only_a_run_that_watches_its_output) {
    stop_signals handlers;
    std::raise(SIGPIPE);
    EXPECT_EQ(requested_stop(), 0) << "a failed write is all a closed pipe is elsewhere";
    {
        closed_output_stops watch;
        std::raise(SIGPIPE);
        EXPECT_EQ(requested_stop(), closed_pipe_signal);
        EXPECT_EQ(exit_status_after(requested_stop()), 141);
    }
}

// Standard output on a pipe whose reader has gone, for a while.
class output_without_reader {
public:
    output_without_reader() : saved_(::dup(STDOUT_FILENO)) {
        std::fflush(stdout);  // what the test runner wrote goes where it belongs
        int ends[2];
        if (::pipe(ends) != 0) throw std::runtime_error("no pipe");
        ::dup2(ends[1], STDOUT_FILENO);
        ::close(ends[1]);
        ::close(ends[0]);
    }
    ~output_without_reader() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
    }

private:
    int saved_;
};

TEST(interruption, an_output_found_closed_stops_a_watched_run_though_nothing_was_written) {
    stop_signals handlers;
    output_without_reader closed;
    EXPECT_NO_THROW(stop_if_interrupted());
    closed_output_stops watch;
    try {
        wait_or_stop(30s);
        FAIL() << "no stop";
    } catch (const interrupted& stop) {
        EXPECT_EQ(stop.signal(), closed_pipe_signal);
    }
}

TEST(interruption, a_real_signal_is_recorded_and_the_earlier_handling_comes_back) {
    {
        stop_signals handlers;
        std::raise(SIGINT);
        EXPECT_EQ(requested_stop(), interrupt_signal);
    }
    EXPECT_EQ(requested_stop(), 0);
    EXPECT_EXIT(std::raise(SIGHUP), ::testing::KilledBySignal(SIGHUP), "");
}
#endif

}  // namespace
}  // namespace vorlix
