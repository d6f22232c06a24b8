#include "vorlix/udev_serial_name.hpp"

#include <cstring>

namespace vorlix {

namespace {

bool kept_in_device_name(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           (c != '\0' && std::strchr("#+-.:=@_", c) != nullptr);
}

}  // namespace

std::optional<std::string> udev_serial_name(std::string_view serial_number) {
    // udev's usb_id drops such a serial number as Windows does (USB serial
    // number rules): the device then has no ID_SERIAL_SHORT.
    for (unsigned char c : serial_number)
        if (c < 0x20 || c > 0x7F || c == ',') return std::nullopt;

    // Only the blank is white space here: the other white space bytes are
    // below 0x20.
    auto first = serial_number.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    auto last = serial_number.find_last_not_of(' ');
    auto text = serial_number.substr(first, last - first + 1);

    std::string name;
    bool after_blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ') {
            after_blank = true;
            continue;
        }
        if (after_blank) name += '_';
        after_blank = false;
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == 'x') {
            // udev keeps its own \xNN escapes as they are.
            name += "\\x";
            ++i;
            continue;
        }
        name += kept_in_device_name(c) ? c : '_';
    }
    return name;
}

}  // namespace vorlix
