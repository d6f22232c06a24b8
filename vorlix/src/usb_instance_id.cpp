#include "vorlix/usb_instance_id.hpp"

#include <charconv>

#include "vorlix/text.hpp"

namespace vorlix {
namespace {

// Four hexadecimal digits, the only form Windows writes the ids in.
std::optional<int> parse_id(std::string_view digits) {
    if (digits.size() != 4) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<usb_instance_id> parse_usb_instance_id(std::string_view id) {
    const auto first = id.find('\\');
    if (first == std::string_view::npos || ascii_upper(std::string(id.substr(0, first))) != "USB") return std::nullopt;
    const auto second = id.find('\\', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    const std::string hardware = ascii_upper(std::string(id.substr(first + 1, second - first - 1)));
    const std::string_view instance = id.substr(second + 1);

    usb_instance_id result;
    std::optional<int> vid;
    std::optional<int> pid;
    std::size_t start = 0;
    while (start <= hardware.size()) {
        auto end = hardware.find('&', start);
        if (end == std::string::npos) end = hardware.size();
        const std::string_view tag = std::string_view(hardware).substr(start, end - start);
        if (tag.starts_with("VID_")) vid = parse_id(tag.substr(4));
        if (tag.starts_with("PID_")) pid = parse_id(tag.substr(4));
        if (tag.starts_with("MI_")) result.composite_function = true;
        start = end + 1;
    }
    if (!vid || !pid) return std::nullopt;
    result.vid = *vid;
    result.pid = *pid;
    if (!result.composite_function && !instance.empty() && instance.find('&') == std::string_view::npos)
        result.serial_number = std::string(instance);
    return result;
}

port_info describe_usb_port(std::string device, std::string_view instance_id,
                            std::optional<std::string_view> parent_id) {
    port_info info;
    info.device = std::move(device);
    auto usb = parse_usb_instance_id(instance_id);
    if (!usb) return info;
    info.vid = usb->vid;
    info.pid = usb->pid;
    info.serial_number = usb->serial_number;
    if (usb->composite_function && parent_id) {
        // The parent is the composite device itself, with the same ids.
        auto parent = parse_usb_instance_id(*parent_id);
        if (parent && parent->vid == usb->vid && parent->pid == usb->pid) info.serial_number = parent->serial_number;
    }
    return info;
}

}  // namespace vorlix
