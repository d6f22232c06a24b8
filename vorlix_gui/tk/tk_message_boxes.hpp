#pragma once

#include "tk/interpreter.hpp"
#include "tk/message_boxes.hpp"

namespace tk {

// The boxes of tk_messageBox; the questions, whose buttons are their own
// answers, of tk_dialog.
class tk_message_boxes : public message_boxes {
public:
    explicit tk_message_boxes(interpreter& interp) : interp_(interp) {}
    void show_error(const std::string& title, const std::string& message, const std::string& detail) override;
    void show_info(const std::string& message, const std::string& detail) override;
    std::size_t ask(const question& asked) override;

private:
    interpreter& interp_;
};

}  // namespace tk
