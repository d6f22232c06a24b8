#include "link_fixture.hpp"

namespace vorlix::testing {
namespace {

using opt = std::optional<std::string>;

struct identification_case {
    const char* what;
    std::string reply;
    opt sn, fw_major, fw_minor;
    std::optional<bool> bootloader;
};

class identification : public link_test, public ::testing::WithParamInterface<identification_case> {};

TEST_P(identification, records_the_reported_fields) {
    const auto& c = GetParam();
    box->input = c.reply;
    EXPECT_TRUE(link.connect("/dev/ttyACM0"));
    EXPECT_TRUE(*link.connected);
    EXPECT_EQ(link.sn, c.sn);
    EXPECT_EQ(link.fw_major, c.fw_major);
    EXPECT_EQ(link.fw_minor, c.fw_minor);
    EXPECT_EQ(link.bootloader_state, c.bootloader);
}

// Values, the last of several lines, empty fields, letter case of the
// boot-loader value, line ends, lines that carry no tag.
INSTANTIATE_TEST_SUITE_P(
    replies, identification,
    ::testing::Values(identification_case{"full", "!SN: 512\r\n!FW: 1.7\r\n!BL: true\r\n!end id!\r\n", "512", "1", "7",
                                          true},
                      identification_case{"bl_yes", "!BL: yes\n!end id!\n", {}, {}, {}, false},
                      identification_case{"bl_upper_false", "!BL: FALSE\n!end id!\n", {}, {}, {}, false},
                      identification_case{"bl_capitalised_true", "!BL: True\n!end id!\n", {}, {}, {}, true},
                      identification_case{"three_part_fw", "!FW: 2.10.3\n!end id!\n", {}, "2", "10", {}},
                      identification_case{"double_space_gives_empty_sn", "!SN:  512\n!end id!\n", "", {}, {}, {}},
                      identification_case{"last_sn_wins", "!SN: 1\n!SN: 2\n!end id!\n", "2", {}, {}, {}},
                      identification_case{"extra_fields_ignored", "!SN: 7 extra words\n!end id!\n", "7", {}, {}, {}},
                      identification_case{"marker_only", "!end id!\n", {}, {}, {}, {}},
                      identification_case{"trailing_blanks_after_marker", "noise\n!end id!  \t\r\n", {}, {}, {}, {}},
                      identification_case{"tag_must_be_first_field", " !SN: 9\nsn: 9\n!end id!\n", {}, {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(link_test, every_identification_line_is_printed_and_later_lines_stay_unread) {
    box->input = "!SN: 512\r\n!FW: 1.7\r\n\r\n!BL: true\r\n!end id!\r\n!end sx!\r\n";
    link.debug = false;
    link.connect("/dev/ttyACM0");
    EXPECT_EQ(console.str(), "!SN: 512\n!FW: 1.7\n\n!BL: true\n!end id!\n");
    EXPECT_EQ(box->input, "!end sx!\r\n");
}

TEST_F(link_test, fields_survive_a_later_connect_but_the_boot_loader_state_does_not) {
    box->input = "!SN: 512\n!FW: 1.7\n!BL: true\n!end id!\n";
    link.connect("/dev/ttyACM0");
    box->input = "!end id!\n";
    link.connect("/dev/ttyACM0");
    EXPECT_EQ(link.sn, "512");
    EXPECT_EQ(link.fw_major, "1");
    EXPECT_EQ(link.fw_minor, "7");
    EXPECT_FALSE(link.bootloader_state.has_value());
}

struct malformed_case {
    const char* what;
    std::string reply;
    std::string printed;
    opt fw_major;
};

class malformed_identification : public link_test, public ::testing::WithParamInterface<malformed_case> {};

TEST_P(malformed_identification, raises_after_printing_the_line_and_keeps_the_port) {
    const auto& c = GetParam();
    box->input = c.reply;
    EXPECT_THROW(link.connect("/dev/ttyACM0"), index_error);
    EXPECT_EQ(console.str(), c.printed);
    EXPECT_EQ(link.fw_major, c.fw_major);
    EXPECT_FALSE(link.connected.has_value());
    EXPECT_EQ(box->open_ports, 1);
    EXPECT_EQ(box->closes, 0);
}

INSTANTIATE_TEST_SUITE_P(replies, malformed_identification,
                         ::testing::Values(malformed_case{"sn_without_value", "!SN:\n!end id!\n", "!SN:\n", {}},
                                           malformed_case{"bl_without_value", "!BL:\n", "!BL:\n", {}},
                                           malformed_case{"fw_without_value", "!FW:\n", "!FW:\n", {}},
                                           malformed_case{"fw_without_dot", "!FW: 17\n", "!FW: 17\n", "17"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(link_test, a_non_ascii_byte_raises_before_its_line_is_printed) {
    box->input = "!SN: 42\n!FW: 1.\xe9\n!end id!\n";
    try {
        link.connect("/dev/ttyACM0");
        FAIL() << "no error";
    } catch (const decode_error& e) {
        EXPECT_STREQ(e.what(), "'ascii' codec can't decode byte 0xe9 in position 7: ordinal not in range(128)");
    }
    EXPECT_EQ(console.str(), "!SN: 42\n");
    EXPECT_EQ(link.sn, "42");
    EXPECT_EQ(box->open_ports, 1);
}

}  // namespace
}  // namespace vorlix::testing
