// The link's reply deadline: the reads of a reply wait at most until it, and
// past it a reply is read as silence, whatever the box would still send.

#include <chrono>

#include "link_fixture.hpp"

namespace vorlix::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

TEST_F(link_test, a_reply_deadline_shortens_the_reads_to_the_time_left) {
    connect_healthy();
    ASSERT_TRUE(box->settings);
    const auto usual = box->settings->read_timeout;
    ASSERT_GT(usual, 200ms);
    link.set_reply_deadline(steady_clock::now() + 200ms);
    EXPECT_TRUE(link.setx("od"));
    EXPECT_LE(box->settings->read_timeout, 200ms);
    EXPECT_GT(box->settings->read_timeout, 0ms);
}

TEST_F(link_test, past_the_reply_deadline_a_reply_is_silence) {
    connect_healthy();
    link.set_reply_deadline(steady_clock::now() - 1ms);
    EXPECT_THROW(link.setx("od"), io_error);
    // The command went out; only its answer was not waited for.
    EXPECT_EQ(box->commands(), std::vector<std::string>{"sx! od"});
    EXPECT_EQ(box->input, "!end sx!\r\n");
}

}  // namespace
}  // namespace vorlix::testing
