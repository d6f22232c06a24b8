// The wait after a run's last command: what the box sends then answers no
// command, and an end marker among it means that some answer was taken for
// the wrong command.

#include <chrono>

#include "link_fixture.hpp"

namespace vorlix::testing {
namespace {

using namespace std::chrono_literals;

struct after_last_case {
    const char* what;
    std::string late;  // sent after the last reply's marker
    bool stray;
    std::string echo;
};

void PrintTo(const after_last_case& c, std::ostream* out) { *out << c.what; }

class after_last_reply : public link_test, public ::testing::WithParamInterface<after_last_case> {};

TEST_P(after_last_reply, fails_only_on_an_end_marker) {
    connect_healthy();
    const auto& c = GetParam();
    box->responder = [&c](std::string_view command) { return healthy_reply(command) + c.late; };
    EXPECT_TRUE(link.setx("oe"));
    console.str("");
    if (c.stray) {
        try {
            link.await_quiet();
            ADD_FAILURE() << "no stray marker";
        } catch (const stray_marker_error& error) {
            EXPECT_EQ(error.after_command(), "sx! oe");
        }
    } else {
        EXPECT_NO_THROW(link.await_quiet());
    }
    EXPECT_EQ(console.str(), c.echo);
}

INSTANTIATE_TEST_SUITE_P(
    lines, after_last_reply,
    ::testing::Values(after_last_case{"nothing", "", false, ""},
                      after_last_case{"other_lines", "done\r\n !end sx!\r\n", false, "rx==> done\nrx==>  !end sx!\n"},
                      after_last_case{"its_marker_again", "!end sx!\r\n", true, "rx==> !end sx!\n"},
                      after_last_case{"another_commands_marker", "note\r\n!end sgs!\r\n", true,
                                      "rx==> note\nrx==> !end sgs!\n"},
                      after_last_case{"marker_not_yet_ended", "!end sx!", true, "rx==> !end sx!\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(link_test, the_quiet_wait_lasts_twice_the_median_reply_time) {
    auto now = std::chrono::steady_clock::time_point{};
    vorlix_comm timed(fake_opener(box), console, [&now] { return now; });
    box->responder = healthy_reply;
    ASSERT_TRUE(timed.connect("/dev/ttyACM0"));
    // Three replies that take 40, 10 and 30 ms: the median is 30 ms.
    for (auto took : {40ms, 10ms, 30ms}) {
        box->responder = [&now, took](std::string_view command) {
            now += took;
            return healthy_reply(command);
        };
        ASSERT_TRUE(timed.setx("reset"));
    }
    EXPECT_EQ(timed.quiet_wait(), 60ms);
}

TEST_F(link_test, the_safe_off_waits_through_stray_markers) {
    connect_healthy();
    box->responder = [](std::string_view command) { return healthy_reply(command) + "!end sx!\r\n"; };
    EXPECT_TRUE(link.setx("od"));
    link.stray_markers_fail = false;
    EXPECT_TRUE(link.setx("reset"));
    EXPECT_NO_THROW(link.await_quiet());
}

TEST_F(link_test, a_link_that_is_not_connected_waits_for_nothing) {
    box->input = "!end sx!\r\n";
    EXPECT_NO_THROW(link.await_quiet());
    EXPECT_TRUE(box->events.empty());
}

}  // namespace
}  // namespace vorlix::testing
