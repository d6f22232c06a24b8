#pragma once

#include <optional>
#include <string>

namespace tk {

// A line of text asked for in a modal dialog.
struct text_request {
    std::string title;
    std::string message;
    std::string ok;      // the button's text
    std::string cancel;  // the button's text
};

class text_prompts {
public:
    virtual ~text_prompts() = default;
    // What was typed when the user took it; empty when the dialog was
    // cancelled or closed.
    virtual std::optional<std::string> ask_text(const text_request& request) = 0;
};

}  // namespace tk
