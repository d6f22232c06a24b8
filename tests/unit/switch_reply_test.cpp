#include "link_fixture.hpp"

namespace vorlix::testing {
namespace {

enum class outcome { ends, io_error, stray_marker, refused };

struct reply_case {
    const char* what;
    const char* operation;
    std::string reply;
    outcome expected;
    std::string echo;
};

class switch_reply : public link_test, public ::testing::WithParamInterface<reply_case> {};

TEST_P(switch_reply, ends_only_at_its_own_exact_marker) {
    connect_healthy();
    box->responder = nullptr;
    const auto& c = GetParam();
    box->input = c.reply;
    auto run = [&] { return std::string(c.operation) == "setx" ? link.setx("oe") : link.setgs("on"); };
    switch (c.expected) {
        case outcome::ends:
            EXPECT_TRUE(run());
            break;
        case outcome::io_error:
            EXPECT_THROW(run(), io_error);
            break;
        case outcome::stray_marker:
            EXPECT_THROW(run(), stray_marker_error);
            break;
        case outcome::refused:
            EXPECT_THROW(run(), refused_command_error);
            break;
    }
    EXPECT_EQ(console.str(), c.echo);
    EXPECT_TRUE(*link.connected);
}

// Line ends, trailing and leading blanks, letter case, the other
// operations' markers (answers to no command under way), several lines,
// refusals, silence and blank lines.
INSTANTIATE_TEST_SUITE_P(
    markers, switch_reply,
    ::testing::Values(
        reply_case{"crlf", "setx", "!end sx!\r\n", outcome::ends, "rx==> !end sx!\n"},
        reply_case{"trailing_blanks", "setx", "!end sx!   \r\n", outcome::ends, "rx==> !end sx!\n"},
        reply_case{"several_lines", "setx", "busy\r\nok 1\r\n!end sx!\r\n", outcome::ends,
                   "rx==> busy\nrx==> ok 1\nrx==> !end sx!\n"},
        reply_case{"leading_blank", "setx", " !end sx!\r\n", outcome::io_error, "rx==>  !end sx!\nrx==> \n"},
        reply_case{"other_case", "setx", "!END SX!\r\n", outcome::io_error, "rx==> !END SX!\nrx==> \n"},
        reply_case{"other_marker", "setx", "!end sgs!\r\n!end sx!\r\n", outcome::stray_marker, "rx==> !end sgs!\n"},
        reply_case{"identification_marker", "setx", "!end id!\r\n!end sx!\r\n", outcome::stray_marker,
                   "rx==> !end id!\n"},
        reply_case{"marker_like_line", "setx", "!end foo!\r\n!end sx!\r\n", outcome::ends,
                   "rx==> !end foo!\nrx==> !end sx!\n"},
        reply_case{"refused", "setx", "ERR bad argument\r\n!end sx!\r\n", outcome::refused,
                   "rx==> ERR bad argument\nrx==> !end sx!\n"},
        reply_case{"refused_without_marker", "setx", "ERR unknown command\r\n", outcome::refused,
                   "rx==> ERR unknown command\nrx==> \n"},
        reply_case{"err_inside_a_line", "setx", "no ERR here\r\n!end sx!\r\n", outcome::ends,
                   "rx==> no ERR here\nrx==> !end sx!\n"},
        reply_case{"setgs_refused", "setgs", "ERR bad argument\n!end sgs!\n", outcome::refused,
                   "ERR bad argument\n!end sgs!\n"},
        reply_case{"silent", "setx", "", outcome::io_error, "rx==> \n"},
        reply_case{"blank_line_first", "setx", "\r\n!end sx!\r\n", outcome::io_error, "rx==> \n"},
        reply_case{"setgs_echo_has_no_prefix", "setgs", "a b\n!end sgs!\n", outcome::ends, "a b\n!end sgs!\n"},
        reply_case{"setgs_other_marker", "setgs", "!end sx!\n", outcome::stray_marker, "!end sx!\n"},
        reply_case{"setgs_silent", "setgs", "", outcome::io_error, "\n"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(link_test, a_refusal_names_the_command_and_the_box_line_and_keeps_the_replies_in_step) {
    connect_healthy();
    box->responder = [](std::string_view command) {
        return command == "sx! 3 GND" ? "ERR bad argument\r\n!end sx!\r\n" : healthy_reply(command);
    };
    try {
        link.setx("3 GND");
        ADD_FAILURE() << "no refusal";
    } catch (const refused_command_error& error) {
        EXPECT_STREQ(error.what(), "the box refused \"sx! 3 GND\": ERR bad argument");
    }
    EXPECT_TRUE(link.setx("4 GND"));
    EXPECT_NO_THROW(link.await_quiet());
}

// A marker of another command inside a reply names the command answered
// before this one.
TEST_F(link_test, a_stray_marker_names_the_last_command_answered) {
    connect_healthy();
    EXPECT_TRUE(link.setx("4 HV2"));
    box->responder = [](std::string_view) { return "!end sgs!\r\n!end sx!\r\n"; };
    try {
        link.setx("5 NV1");
        ADD_FAILURE() << "no stray marker";
    } catch (const stray_marker_error& error) {
        EXPECT_EQ(error.after_command(), "sx! 4 HV2");
        EXPECT_STREQ(error.what(),
                     "the box sent an end marker no command asked for (after \"sx! 4 HV2\"); its answers cannot be "
                     "matched to the commands");
    }
}

TEST_F(link_test, without_debug_a_reply_prints_nothing) {
    connect_healthy();
    link.debug = false;
    EXPECT_TRUE(link.setx("reset"));
    EXPECT_TRUE(link.setgs("off"));
    EXPECT_EQ(console.str(), "");
}

TEST_F(link_test, a_marker_left_after_a_reply_fails_the_next_command_before_it_is_sent) {
    connect_healthy();
    box->responder = nullptr;
    box->input = "!end sx!\nlate line\n!end sx!\n";
    EXPECT_TRUE(link.setx("reset"));
    box->writes.clear();
    EXPECT_THROW(link.setx("oe"), stray_marker_error);
    EXPECT_EQ(console.str(), "rx==> !end sx!\nrx==> late line\nrx==> !end sx!\n");
    EXPECT_TRUE(box->writes.empty());
}

TEST_F(link_test, a_flooding_line_is_cut_into_bounded_lines) {
    connect_healthy();
    box->responder = nullptr;
    const std::size_t cap = vorlix_comm::max_line_length;
    box->input = std::string(cap + 100, 'x') + "\r\n!end sx!\r\n";
    EXPECT_TRUE(link.setx("reset"));
    auto echoed = lines_of(console.str());
    ASSERT_EQ(echoed.size(), 3u);
    EXPECT_EQ(echoed[0].size(), 6 + cap);
    EXPECT_EQ(echoed[1], "rx==> " + std::string(100, 'x'));
}

TEST_F(link_test, a_reply_byte_above_0x7f_is_a_decoding_error_without_echo) {
    connect_healthy();
    box->responder = nullptr;
    box->input = "ok\n\x80\n!end sx!\n";
    EXPECT_THROW(link.setx("reset"), decode_error);
    EXPECT_EQ(console.str(), "rx==> ok\n");
}

}  // namespace
}  // namespace vorlix::testing
