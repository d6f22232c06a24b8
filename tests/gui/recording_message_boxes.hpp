#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tk/message_boxes.hpp"

namespace vorlix_gui::testing {

struct shown_box {
    shown_box(std::string kind_, std::string title_, std::string message_, std::string detail_ = {})
        : kind(std::move(kind_)), title(std::move(title_)), message(std::move(message_)), detail(std::move(detail_)) {}

    std::string kind;  // "error" or "info"
    std::string title;
    std::string message;
    std::string detail;
    // What the box says; its detail is checked on its own.
    bool operator==(const shown_box& other) const {
        return kind == other.kind && title == other.title && message == other.message;
    }
};

// Records each box instead of showing it, as if the user closed it at once.
class recording_message_boxes : public tk::message_boxes {
public:
    void show_error(const std::string& title, const std::string& message, const std::string& detail) override {
        shown.push_back({"error", title, message, detail});
    }
    void show_info(const std::string& message, const std::string& detail) override {
        shown.push_back({"info", "", message, detail});
    }

    std::vector<shown_box> shown;
};

}  // namespace vorlix_gui::testing
