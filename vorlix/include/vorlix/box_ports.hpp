#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/port_enumerator.hpp"

namespace vorlix {

// The USB identity under which the box presents its serial port.
inline constexpr int VORLIX_VID = 0x0483;  // 1155
inline constexpr int VORLIX_PID = 0xA2FD;  // 41725

// A port with the box's USB ids that gives no serial number, so that its
// port-list entry cannot be formed.
class missing_serial_number : public std::runtime_error {
public:
    explicit missing_serial_number(const std::string& device)
        : std::runtime_error("the port " + device + " reports no serial number") {}
};

// The ports with the box's product and vendor id, in the enumerator's order.
// A port without USB ids never matches.
std::vector<port_info> attached_boxes(const std::vector<port_info>& ports);

// The attached boxes whose serial number is exactly serial_number, as the box
// reports it or as udev writes it in the name /dev/vorlix-<it>
// (udev_serial_name), in the enumerator's order.
std::vector<port_info> boxes_with_serial(const std::vector<port_info>& ports, std::string_view serial_number);

// "DEVICE SN:SERIAL", the text by which a user picks a box. Throws
// missing_serial_number.
std::string port_list_entry(const port_info& port);

using box_entry_maker = std::function<std::string(const port_info&)>;

// The entry of each attached box, in the enumerator's order; by default its
// port-list entry, which throws missing_serial_number.
std::vector<std::string> box_list_entries(const std::vector<port_info>& ports,
                                          const box_entry_maker& entry = port_list_entry);

}  // namespace vorlix
