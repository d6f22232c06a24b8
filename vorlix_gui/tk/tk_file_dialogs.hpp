#pragma once

#include "tk/file_dialogs.hpp"
#include "tk/interpreter.hpp"

namespace tk {

// The platform's own dialogs, through tk_getOpenFile and tk_getSaveFile,
// over the root window.
class tk_file_dialogs : public file_dialogs {
public:
    explicit tk_file_dialogs(interpreter& interp) : interp_(interp) {}
    std::optional<std::string> choose_file_to_open(const file_dialog_request& request) override;
    std::optional<std::string> choose_file_to_save(const file_dialog_request& request) override;

private:
    interpreter& interp_;
};

}  // namespace tk
