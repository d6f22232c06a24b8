#include "vorlix/box_ports.hpp"

#include "vorlix/udev_serial_name.hpp"

namespace vorlix {

std::vector<port_info> attached_boxes(const std::vector<port_info>& ports) {
    std::vector<port_info> boxes;
    for (const auto& port : ports)
        if (port.pid == VORLIX_PID && port.vid == VORLIX_VID) boxes.push_back(port);
    return boxes;
}

std::vector<port_info> boxes_with_serial(const std::vector<port_info>& ports, std::string_view serial_number) {
    std::vector<port_info> boxes;
    for (const auto& port : attached_boxes(ports)) {
        if (!port.serial_number) continue;
        if (*port.serial_number == serial_number || udev_serial_name(*port.serial_number) == serial_number)
            boxes.push_back(port);
    }
    return boxes;
}

std::string port_list_entry(const port_info& port) {
    if (!port.serial_number) throw missing_serial_number(port.device);
    return port.device + " SN:" + *port.serial_number;
}

std::vector<std::string> box_list_entries(const std::vector<port_info>& ports, const box_entry_maker& entry) {
    std::vector<std::string> entries;
    for (const auto& box : attached_boxes(ports)) entries.push_back(entry(box));
    return entries;
}

}  // namespace vorlix
