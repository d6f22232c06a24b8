#include "link_fixture.hpp"

namespace vorlix::testing {
namespace {

struct frame_case {
    const char* operation;
    std::string argument;
    std::string expected_hex;
};

class command_frame : public link_test, public ::testing::WithParamInterface<frame_case> {};

TEST_P(command_frame, is_two_lead_in_writes_then_the_text_then_a_flush) {
    connect_healthy();
    const auto& c = GetParam();
    bool done = std::string(c.operation) == "setx" ? link.setx(c.argument) : link.setgs(c.argument);
    EXPECT_TRUE(done);

    ASSERT_EQ(box->writes.size(), 3u);
    EXPECT_EQ(box->writes[0], "\x01");
    EXPECT_EQ(box->writes[1], "\x01");
    EXPECT_EQ(hex(box->writes[0] + box->writes[1] + box->writes[2]), c.expected_hex);
    ASSERT_EQ(box->events.size(), 4u);
    EXPECT_EQ(box->events.back(), "flush");
}

INSTANTIATE_TEST_SUITE_P(wire, command_frame,
                         ::testing::Values(frame_case{"setx", "reset", "01 01 73 78 21 20 72 65 73 65 74 0D"},
                                           frame_case{"setx", "12 HTR1", "01 01 73 78 21 20 31 32 20 48 54 52 31 0D"},
                                           frame_case{"setgs", "on", "01 01 73 67 73 21 20 6F 6E 0D"},
                                           frame_case{"setx", "", "01 01 73 78 21 20 0D"}));

TEST_F(link_test, connect_flushes_then_sends_the_identification_frame) {
    box->responder = healthy_reply;
    link.connect("COM3");
    EXPECT_EQ(box->opened_names, std::vector<std::string>{"COM3"});
    std::vector<std::string> expected{"flush", "w:\x01", "w:\x01", "w:id!\r", "flush"};
    EXPECT_EQ(box->events, expected);
    ASSERT_TRUE(box->settings.has_value());
    EXPECT_EQ(box->settings->baud_rate, 38400u);
    EXPECT_EQ(box->settings->data_bits, 8u);
    EXPECT_EQ(box->settings->read_timeout, std::chrono::milliseconds(3000));
    EXPECT_EQ(box->settings->write_timeout, std::chrono::milliseconds(1000));
}

TEST_F(link_test, commands_on_an_unconnected_link_send_and_print_nothing) {
    EXPECT_FALSE(link.setx("reset"));
    EXPECT_FALSE(link.setgs("on"));
    EXPECT_TRUE(box->opened_names.empty());
    EXPECT_EQ(console.str(), "");

    box->fail_open = "could not open port";
    EXPECT_THROW(link.connect("/dev/none"), serial_error);
    console.str("");
    EXPECT_FALSE(link.setx("reset"));
    EXPECT_EQ(console.str(), "");
}

TEST_F(link_test, a_non_ascii_argument_sends_only_the_lead_in) {
    connect_healthy();
    EXPECT_THROW(link.setx("3 HV\xc3\xa9"), encode_error);
    EXPECT_EQ(box->writes, (std::vector<std::string>{"\x01", "\x01"}));
    EXPECT_EQ(console.str(), "setx write to serial port error\n");

    console.str("");
    EXPECT_THROW(link.setgs("\xff"), encode_error);
    EXPECT_EQ(console.str(), "setgs write to serial port error\n");
}

TEST_F(link_test, a_failing_write_stops_the_frame_and_is_passed_on) {
    connect_healthy();
    box->fail_write_at = 1;  // the second lead-in byte
    try {
        link.setx("oe");
        FAIL() << "no error";
    } catch (const serial_error& e) {
        EXPECT_STREQ(e.what(), "Write timeout");
    }
    EXPECT_EQ(box->writes.size(), 1u);
    EXPECT_EQ(console.str(), "setx write to serial port error\n");
    EXPECT_TRUE(*link.connected);  // a send failure does not disconnect
}

TEST_F(link_test, a_failing_flush_is_reported_like_a_write) {
    connect_healthy();
    box->fail_flush = true;
    EXPECT_THROW(link.setgs("off"), serial_error);
    EXPECT_EQ(console.str(), "setgs write to serial port error\n");
}

}  // namespace
}  // namespace vorlix::testing
