#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vorlix/port_enumerator.hpp"

namespace vorlix {

// What a Windows device instance id of a USB device tells:
// "USB\VID_0483&PID_A2FD\<serial>" for a device with a serial number,
// "USB\VID_0483&PID_A2FD&MI_00\<generated>" for one function of a composite
// device (whose serial number is in its parent's id).
struct usb_instance_id {
    int vid = 0;
    int pid = 0;
    bool composite_function = false;
    // The instance part when it is the device's own serial number; absent
    // when Windows made one up ("6&2a3b4c5&0&1"), which it does for a device
    // without a serial number and for every function of a composite one.
    std::optional<std::string> serial_number;
};

// Empty for an id that is not a USB device's or has no valid VID_ and PID_.
// Letter case is ignored in the enumerator and the tags.
std::optional<usb_instance_id> parse_usb_instance_id(std::string_view id);

// The port as the enumerator lists it: the USB ids and serial number from
// instance_id, for a composite function from parent_id. A port whose id is
// not a USB device's has no ids.
port_info describe_usb_port(std::string device, std::string_view instance_id,
                            std::optional<std::string_view> parent_id);

}  // namespace vorlix
