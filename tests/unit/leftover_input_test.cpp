#include <map>

#include "link_fixture.hpp"

namespace vorlix::testing {
namespace {

enum class outcome { ends, io_error, decode_error, stray_marker };

// A box that answers each command text from a table, and nothing to a
// command it lacks (one lost on its way).
std::function<std::string(std::string_view)> answers(std::map<std::string, std::string, std::less<>> table) {
    return [table = std::move(table)](std::string_view command) {
        auto found = table.find(command);
        return found == table.end() ? std::string() : found->second;
    };
}

struct leftover_case {
    const char* what;
    std::map<std::string, std::string, std::less<>> box_answers;
    bool setgs;          // the second command: setgs "on" instead of setx "2 HV1"
    outcome expected;    // of the second command
    std::string echo;    // of both commands
    std::size_t writes;  // of both commands
    bool stray_markers_fail = true;
};

void PrintTo(const leftover_case& c, std::ostream* out) { *out << c.what; }

class leftover_input : public link_test, public ::testing::WithParamInterface<leftover_case> {};

// The first command is setx "1 NV1"; what its reply leaves behind must not
// answer the second.
TEST_P(leftover_input, is_echoed_and_answers_no_later_command) {
    connect_healthy();
    const auto& c = GetParam();
    link.stray_markers_fail = c.stray_markers_fail;
    box->responder = answers(c.box_answers);
    EXPECT_TRUE(link.setx("1 NV1"));
    auto second = [&] { return c.setgs ? link.setgs("on") : link.setx("2 HV1"); };
    switch (c.expected) {
        case outcome::ends:
            EXPECT_TRUE(second());
            break;
        case outcome::io_error:
            EXPECT_THROW(second(), io_error);
            break;
        case outcome::decode_error:
            EXPECT_THROW(second(), decode_error);
            break;
        case outcome::stray_marker:
            EXPECT_THROW(second(), stray_marker_error);
            break;
    }
    EXPECT_EQ(console.str(), c.echo);
    EXPECT_EQ(box->writes.size(), c.writes);
    EXPECT_EQ(box->input, "");
}

const std::string marker = "!end sx!\r\n";

INSTANTIATE_TEST_SUITE_P(
    replies, leftover_input,
    ::testing::Values(leftover_case{"marker_twice_then_the_command_lost",
                                    {{"sx! 1 NV1", marker + marker}},
                                    false,
                                    outcome::stray_marker,
                                    "rx==> !end sx!\nrx==> !end sx!\n",
                                    3},
                      leftover_case{"identification_marker_left_over",
                                    {{"sx! 1 NV1", marker + "!end id!\r\n"}, {"sx! 2 HV1", marker}},
                                    false,
                                    outcome::stray_marker,
                                    "rx==> !end sx!\nrx==> !end id!\n",
                                    3},
                      // The safe-off after a failure drops them instead.
                      leftover_case{"marker_twice_dropped_by_the_safe_off",
                                    {{"sx! 1 NV1", marker + marker}, {"sx! 2 HV1", marker}},
                                    false,
                                    outcome::ends,
                                    "rx==> !end sx!\nrx==> !end sx!\nrx==> !end sx!\n",
                                    6,
                                    false},
                      leftover_case{"several_lines_echoed_as_the_next_command_echoes",
                                    {{"sx! 1 NV1", marker + "late\r\nlater\r\n"}, {"sgs! on", "!end sgs!\r\n"}},
                                    true,
                                    outcome::ends,
                                    "rx==> !end sx!\nlate\nlater\n!end sgs!\n",
                                    6},
                      leftover_case{"the_rest_of_a_cut_off_line_is_no_marker",
                                    {{"sx! 1 NV1", marker + "noise"}, {"sx! 2 HV1", marker + marker}},
                                    false,
                                    outcome::ends,
                                    "rx==> !end sx!\nrx==> noise\nrx==> !end sx!\nrx==> !end sx!\n",
                                    6},
                      leftover_case{"non_ascii_is_a_decoding_error_before_anything_is_sent",
                                    {{"sx! 1 NV1", marker + "\xe9\r\n"}, {"sx! 2 HV1", marker}},
                                    false,
                                    outcome::decode_error,
                                    "rx==> !end sx!\n",
                                    3}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(link_test, leftover_input_goes_before_the_lead_in) {
    connect_healthy();
    box->responder = answers({{"sx! reset", marker + "late\r\n"}, {"sx! oe", marker}});
    EXPECT_TRUE(link.setx("reset"));
    box->events.clear();
    EXPECT_TRUE(link.setx("oe"));
    const std::vector<std::string> expected{"took:late\r\n", "w:\x01", "w:\x01", "w:sx! oe\r", "flush"};
    EXPECT_EQ(box->events, expected);
}

TEST_F(link_test, a_marker_after_the_identification_fails_the_first_command) {
    box->input = "!SN: 7\r\n!end id!\r\n!end sx!\r\n";
    EXPECT_TRUE(link.connect("/dev/ttyACM0"));
    EXPECT_EQ(console.str(), "!SN: 7\n!end id!\n");
    EXPECT_EQ(box->input, marker);  // the handshake reads nothing past its marker
    console.str("");
    try {
        link.setx("reset");
        ADD_FAILURE() << "no stray marker";
    } catch (const stray_marker_error& error) {
        EXPECT_EQ(error.after_command(), "id!");
    }
    EXPECT_EQ(console.str(), "rx==> !end sx!\n");
    EXPECT_EQ(box->writes.size(), 3u);  // the handshake's frame alone
}

TEST_F(link_test, without_debug_leftover_input_goes_unechoed) {
    connect_healthy();
    link.debug = false;
    box->responder = answers({{"sx! reset", marker + marker}});
    EXPECT_TRUE(link.setx("reset"));
    EXPECT_THROW(link.setx("oe"), stray_marker_error);
    EXPECT_EQ(console.str(), "");
}

// What the drop cannot cover: a second marker that comes only once the next
// command has gone out reads as that command's answer, lost or not. Only a
// protocol that echoes the command or numbers it could tell the two apart.
TEST_F(link_test, a_late_second_marker_still_answers_the_next_command) {
    connect_healthy();
    int received = 0;
    box->responder = [&](std::string_view) {
        // The first command's marker, then its duplicate just after the
        // second command (which the box never got) has been sent.
        return ++received <= 2 ? marker : std::string();
    };
    EXPECT_TRUE(link.setx("1 NV1"));
    EXPECT_TRUE(link.setx("2 HV1"));
    EXPECT_EQ(console.str(), "rx==> !end sx!\nrx==> !end sx!\n");
}

}  // namespace
}  // namespace vorlix::testing
