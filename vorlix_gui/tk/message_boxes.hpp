#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tk {

// A question whose answers are the box's buttons, in this order.
struct question {
    std::string title;
    std::string message;
    std::string detail;
    std::vector<std::string> answers;
    std::size_t default_answer = 0;  // the one Return chooses
    std::size_t closed_answer = 0;   // what closing the box answers
};

// Modal message boxes; each call returns when the user has closed the box.
// The detail, when not empty, is shown below the message in a smaller font.
class message_boxes {
public:
    virtual ~message_boxes() = default;
    virtual void show_error(const std::string& title, const std::string& message, const std::string& detail) = 0;
    // An information box without a title of its own.
    virtual void show_info(const std::string& message, const std::string& detail) = 0;
    // The index of the answer chosen.
    virtual std::size_t ask(const question& asked) = 0;
};

}  // namespace tk
