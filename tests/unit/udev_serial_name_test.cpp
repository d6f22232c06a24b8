#include "vorlix/udev_serial_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct name_case {
    std::string serial_number;
    std::optional<std::string> name;
};

// Serial numbers that udev passes unchanged, blanks at the ends and inside,
// characters a device name cannot hold, udev's own escapes, and those for
// which udev gives no serial number.
const name_case name_cases[] = {
    {"0042", "0042"},
    {"SIM00001", "SIM00001"},
    {"a#+-.:=@_z", "a#+-.:=@_z"},
    {"AB 12/3", "AB_12_3"},
    {"  0042  ", "0042"},
    {"A  B   C", "A_B_C"},
    {"a/b\\c*d?e", "a_b_c_d_e"},
    {"x/ y", "x__y"},
    {"1\\x2f", "1\\x2f"},
    {"end\\", "end_"},
    {"del\x7f", "del_"},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"a,b", std::nullopt},
    {"tab\there", std::nullopt},
    {"line\n", std::nullopt},
    {"caf\xc3\xa9", std::nullopt},
};

TEST(udev_serial_name, is_the_name_the_udev_rule_gives) {
    for (const auto& c : name_cases)
        EXPECT_EQ(vorlix::udev_serial_name(c.serial_number), c.name) << "serial number \"" << c.serial_number << '"';
}

}  // namespace
