#include "tk/tk_message_boxes.hpp"

#include <string>
#include <vector>

namespace tk {

namespace {

void add_detail(std::vector<tcl_obj>& words, const std::string& detail) {
    if (detail.empty()) return;
    words.emplace_back("-detail");
    words.emplace_back(detail);
}

}  // namespace

void tk_message_boxes::show_error(const std::string& title, const std::string& message, const std::string& detail) {
    std::vector<tcl_obj> words{tcl_obj("tk_messageBox"), tcl_obj("-icon"),    tcl_obj("error"),
                               tcl_obj("-type"),         tcl_obj("ok"),       tcl_obj("-title"),
                               tcl_obj(title),           tcl_obj("-message"), tcl_obj(message)};
    add_detail(words, detail);
    interp_.eval(words);
}

void tk_message_boxes::show_info(const std::string& message, const std::string& detail) {
    std::vector<tcl_obj> words{tcl_obj("tk_messageBox"), tcl_obj("-icon"), tcl_obj("info"),
                               tcl_obj("-type"),         tcl_obj("ok"),    tcl_obj("-message"),
                               tcl_obj(message)};
    add_detail(words, detail);
    interp_.eval(words);
}

std::size_t tk_message_boxes::ask(const question& asked) {
    std::string text = asked.message;
    if (!asked.detail.empty()) text += "\n\n" + asked.detail;
    std::vector<tcl_obj> words{tcl_obj("tk_dialog"), tcl_obj(".question"),
                               tcl_obj(asked.title), tcl_obj(text),
                               tcl_obj("questhead"), tcl_obj(static_cast<int>(asked.default_answer))};
    for (const auto& answer : asked.answers) words.emplace_back(answer);
    // -1: the box was closed without an answer.
    const int chosen = std::stoi(interp_.eval(words).str());
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= asked.answers.size()) return asked.closed_answer;
    return static_cast<std::size_t>(chosen);
}

}  // namespace tk
