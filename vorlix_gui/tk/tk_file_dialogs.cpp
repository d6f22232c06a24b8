#include "tk/tk_file_dialogs.hpp"

#include <vector>

namespace tk {

namespace {

// Every text goes in as a word of its own: a path or title is never read
// as Tcl.
std::vector<tcl_obj> dialog_words(const char* command, const file_dialog_request& request) {
    std::vector<tcl_obj> words{tcl_obj(command), tcl_obj("-parent"), tcl_obj("."), tcl_obj("-title"),
                               tcl_obj(request.title)};
    if (!request.types.empty()) {
        std::vector<tcl_obj> types;
        for (const auto& type : request.types)
            types.push_back(tcl_obj::list(std::vector<tcl_obj>{tcl_obj(type.label), tcl_obj::list(type.patterns)}));
        words.emplace_back("-filetypes");
        words.push_back(tcl_obj::list(types));
    }
    if (!request.initial_dir.empty()) {
        words.emplace_back("-initialdir");
        words.emplace_back(request.initial_dir);
    }
    return words;
}

std::optional<std::string> chosen(const tcl_obj& result) {
    std::string path = result.str();
    if (path.empty()) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::string> tk_file_dialogs::choose_file_to_open(const file_dialog_request& request) {
    return chosen(interp_.eval(dialog_words("tk_getOpenFile", request)));
}

std::optional<std::string> tk_file_dialogs::choose_file_to_save(const file_dialog_request& request) {
    std::vector<tcl_obj> words = dialog_words("tk_getSaveFile", request);
    if (!request.initial_file.empty()) {
        words.emplace_back("-initialfile");
        words.emplace_back(request.initial_file);
    }
    if (!request.default_extension.empty()) {
        words.emplace_back("-defaultextension");
        words.emplace_back(request.default_extension);
    }
    return chosen(interp_.eval(words));
}

}  // namespace tk
