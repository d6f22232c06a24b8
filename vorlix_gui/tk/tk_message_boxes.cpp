#include "tk/tk_message_boxes.hpp"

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

}  // namespace tk
