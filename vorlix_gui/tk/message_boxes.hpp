#pragma once

#include <string>

namespace tk {

// Modal message boxes; each call returns when the user has closed the box.
// The detail, when not empty, is shown below the message in a smaller font.
class message_boxes {
public:
    virtual ~message_boxes() = default;
    virtual void show_error(const std::string& title, const std::string& message, const std::string& detail) = 0;
    // An information box without a title of its own.
    virtual void show_info(const std::string& message, const std::string& detail) = 0;
};

}  // namespace tk
