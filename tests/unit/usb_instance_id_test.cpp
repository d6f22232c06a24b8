// The USB ids and serial number of a Windows port, from the device instance
// ids that SetupAPI gives.

#include <gtest/gtest.h>

#include "vorlix/usb_instance_id.hpp"

namespace vorlix {
namespace {

struct instance_case {
    const char* id;
    std::optional<int> vid;
    std::optional<int> pid;
    std::optional<std::string> serial;
};

void PrintTo(const instance_case& c, std::ostream* out) { *out << c.id; }

class usb_port_from_instance_id : public ::testing::TestWithParam<instance_case> {};

TEST_P(usb_port_from_instance_id, gives_the_ids_and_serial_number) {
    const auto& c = GetParam();
    auto port = describe_usb_port("COM7", c.id, std::nullopt);
    EXPECT_EQ(port.device, "COM7");
    EXPECT_EQ(port.vid, c.vid);
    EXPECT_EQ(port.pid, c.pid);
    EXPECT_EQ(port.serial_number, c.serial);
}

// A device with a serial number, letter case, one without (Windows makes up
// an instance part with "&"), the ids' form, and ids of devices not on USB.
INSTANTIATE_TEST_SUITE_P(
    ids, usb_port_from_instance_id,
    ::testing::Values(instance_case{"USB\\VID_0483&PID_A2FD\\0042", 0x0483, 0xA2FD, "0042"},
                      instance_case{"usb\\vid_0483&pid_a2fd\\Ab12", 0x0483, 0xA2FD, "Ab12"},
                      instance_case{"USB\\PID_A2FD&VID_0483\\7", 0x0483, 0xA2FD, "7"},
                      instance_case{"USB\\VID_2341&PID_0043\\5&2F3D1A&0&2", 0x2341, 0x0043, std::nullopt},
                      instance_case{"USB\\VID_0483&PID_A2FD\\", 0x0483, 0xA2FD, std::nullopt},
                      instance_case{"USB\\VID_483&PID_A2FD\\0042", std::nullopt, std::nullopt, std::nullopt},
                      instance_case{"USB\\VID_0483&PID_A2FG\\0042", std::nullopt, std::nullopt, std::nullopt},
                      instance_case{"USB\\VID_0483\\0042", std::nullopt, std::nullopt, std::nullopt},
                      instance_case{"USB\\VID_0483&PID_A2FD", std::nullopt, std::nullopt, std::nullopt},
                      instance_case{"ACPI\\PNP0501\\1", std::nullopt, std::nullopt, std::nullopt},
                      instance_case{"FTDIBUS\\VID_0403+PID_6001+A1B2C3A\\0000", std::nullopt, std::nullopt,
                                    std::nullopt},
                      instance_case{"", std::nullopt, std::nullopt, std::nullopt}));

TEST(usb_port_of_a_composite_device, takes_the_serial_number_from_the_parent) {
    auto port =
        describe_usb_port("COM9", "USB\\VID_0483&PID_A2FD&MI_00\\6&2A3B4C5&0&0000", "USB\\VID_0483&PID_A2FD\\0042");
    EXPECT_EQ(port.vid, 0x0483);
    EXPECT_EQ(port.pid, 0xA2FD);
    EXPECT_EQ(port.serial_number, "0042");
}

TEST(usb_port_of_a_composite_device, has_no_serial_number_without_a_matching_parent) {
    const char* function = "USB\\VID_0483&PID_A2FD&MI_02\\6&2A3B4C5&0&0002";
    // Not looked up (Wine gives no parent), a hub, a parent without a serial number.
    for (std::optional<std::string_view> parent :
         {std::optional<std::string_view>{}, std::optional<std::string_view>{"USB\\ROOT_HUB30\\4&1B2C&0&0"},
          std::optional<std::string_view>{"USB\\VID_0483&PID_A2FD\\5&1A&0&3"},
          std::optional<std::string_view>{"USB\\VID_0483&PID_0001\\0042"}}) {
        auto port = describe_usb_port("COM9", function, parent);
        EXPECT_EQ(port.vid, 0x0483);
        EXPECT_EQ(port.serial_number, std::nullopt) << parent.value_or("(none)");
    }
}

TEST(usb_port_of_a_composite_device, the_function_instance_part_is_never_the_serial_number) {
    // A function whose generated part happens to contain no "&".
    auto port = describe_usb_port("COM9", "USB\\VID_0483&PID_A2FD&MI_00\\0000", std::nullopt);
    EXPECT_EQ(port.serial_number, std::nullopt);
    EXPECT_TRUE(parse_usb_instance_id("USB\\VID_0483&PID_A2FD&MI_00\\0000")->composite_function);
    EXPECT_FALSE(parse_usb_instance_id("USB\\VID_0483&PID_A2FD\\0000")->composite_function);
}

}  // namespace
}  // namespace vorlix
