#pragma once

#include "tk/interpreter.hpp"
#include "tk/text_prompts.hpp"

namespace tk {

// A small toplevel of Tk's own widgets: the message, an entry and the two
// buttons; Return takes the text, Escape and closing the dialog cancel.
class tk_text_prompts : public text_prompts {
public:
    explicit tk_text_prompts(interpreter& interp) : interp_(interp) {}
    std::optional<std::string> ask_text(const text_request& request) override;

private:
    interpreter& interp_;
};

}  // namespace tk
