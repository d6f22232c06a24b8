#include "tk/tk_message_boxes.hpp"

#include <optional>
#include <string>
#include <vector>

#include "tk/tcl_error.hpp"

namespace tk {

namespace {

void add_detail(std::vector<tcl_obj>& words, const std::string& detail) {
    if (detail.empty()) return;
    words.emplace_back("-detail");
    words.emplace_back(detail);
}

// The box's result; empty when the application went away while it was
// open (a signal ends the program from within the box's wait), which closes
// the box without an answer.
std::optional<tcl_obj> eval_box(interpreter& interp, const std::vector<tcl_obj>& words) {
    try {
        return interp.eval(words);
    } catch (const tcl_error&) {
        if (interp.root_exists()) throw;
        return std::nullopt;
    }
}

}  // namespace

void tk_message_boxes::show_error(const std::string& title, const std::string& message, const std::string& detail) {
    std::vector<tcl_obj> words{tcl_obj("tk_messageBox"), tcl_obj("-icon"),    tcl_obj("error"),
                               tcl_obj("-type"),         tcl_obj("ok"),       tcl_obj("-title"),
                               tcl_obj(title),           tcl_obj("-message"), tcl_obj(message)};
    add_detail(words, detail);
    eval_box(interp_, words);
}

void tk_message_boxes::show_info(const std::string& message, const std::string& detail) {
    std::vector<tcl_obj> words{tcl_obj("tk_messageBox"), tcl_obj("-icon"), tcl_obj("info"),
                               tcl_obj("-type"),         tcl_obj("ok"),    tcl_obj("-message"),
                               tcl_obj(message)};
    add_detail(words, detail);
    eval_box(interp_, words);
}

std::size_t tk_message_boxes::ask(const question& asked) {
    std::string text = asked.message;
    if (!asked.detail.empty()) text += "\n\n" + asked.detail;
    std::vector<tcl_obj> words{tcl_obj("tk_dialog"), tcl_obj(".question"),
                               tcl_obj(asked.title), tcl_obj(text),
                               tcl_obj("questhead"), tcl_obj(static_cast<int>(asked.default_answer))};
    for (const auto& answer : asked.answers) words.emplace_back(answer);
    // -1: the box was closed without an answer.
    const auto result = eval_box(interp_, words);
    if (!result) return asked.closed_answer;
    const int chosen = std::stoi(result->str());
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= asked.answers.size()) return asked.closed_answer;
    return static_cast<std::size_t>(chosen);
}

}  // namespace tk
