#pragma once

#include <exception>
#include <optional>
#include <string>

#include "vorlix/vorlix_comm.hpp"

namespace vorlix_gui {

// What a box said of itself in its identification.
struct box_report {
    std::optional<std::string> serial_number;
    std::optional<std::string> firmware;  // "1.7"
    std::optional<bool> bootloader;       // empty: not reported
};

box_report report_of(const vorlix::vorlix_comm& link);

// The error's own text, or its kind and text where it has none (a silent box).
std::string reason_of(const std::exception& error);
// The same for a failure carried out of the code that raised it.
std::string reason_of_failure(const std::exception_ptr& failure);

// The message box's text when no box answered on the port, untranslated.
extern const char* const connection_error;

// The detail lines of the message boxes, translated.
std::string connection_detail(const std::string& port, const std::string& reason);
std::string sending_detail(const std::string& port, const std::string& failed_command, const std::string& reason);
std::string test_detail(const std::string& port, const box_report& box);

}  // namespace vorlix_gui
