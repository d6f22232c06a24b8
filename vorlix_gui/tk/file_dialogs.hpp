#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tk {

// One entry of a dialog's file-type menu: "Tube setups" with {".toml"}.
struct file_type {
    std::string label;
    std::vector<std::string> patterns;  // ".toml", or "*" for every file
};

struct file_dialog_request {
    std::string title;
    std::vector<file_type> types;
    std::string initial_dir;        // empty: the current directory
    std::string initial_file;       // the save dialog's proposed name
    std::string default_extension;  // added by the save dialog to a name without one
};

// Modal dialogs that let the user choose a file. Each returns the chosen
// path (UTF-8) when the user has closed the dialog, or nothing when the
// user cancelled it.
class file_dialogs {
public:
    virtual ~file_dialogs() = default;
    virtual std::optional<std::string> choose_file_to_open(const file_dialog_request& request) = 0;
    // The dialog itself asks before an existing file is replaced.
    virtual std::optional<std::string> choose_file_to_save(const file_dialog_request& request) = 0;
};

}  // namespace tk
