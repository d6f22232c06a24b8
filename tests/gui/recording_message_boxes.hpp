#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tk/message_boxes.hpp"

namespace vorlix_gui::testing {

struct shown_box {
    shown_box(std::string kind_, std::string title_, std::string message_, std::string detail_ = {})
        : kind(std::move(kind_)), title(std::move(title_)), message(std::move(message_)), detail(std::move(detail_)) {}

    std::string kind;  // "error", "info" or "question"
    std::string title;
    std::string message;
    std::string detail;
    // What the box says; its detail is checked on its own.
    bool operator==(const shown_box& other) const {
        return kind == other.kind && title == other.title && message == other.message;
    }
};

// Records each box instead of showing it, as if the user closed it at once.
// A question takes the next of the answers (by its text); with none left,
// unscripted_answer, else the box's default.
class recording_message_boxes : public tk::message_boxes {
public:
    void show_error(const std::string& title, const std::string& message, const std::string& detail) override {
        shown.push_back({"error", title, message, detail});
    }
    void show_info(const std::string& message, const std::string& detail) override {
        shown.push_back({"info", "", message, detail});
    }
    std::size_t ask(const tk::question& asked) override {
        shown.push_back({"question", asked.title, asked.message, asked.detail});
        questions.push_back(asked);
        if (while_asking) while_asking();
        std::optional<std::string> answer = unscripted_answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer) return asked.default_answer;
        for (std::size_t i = 0; i < asked.answers.size(); ++i)
            if (asked.answers[i] == *answer) return i;
        throw std::logic_error("no answer \"" + *answer + "\" to \"" + asked.message + "\"");
    }

    std::vector<shown_box> shown;
    std::vector<tk::question> questions;
    std::deque<std::string> answers;
    std::optional<std::string> unscripted_answer;
    std::function<void()> while_asking;  // runs while each question is open
};

}  // namespace vorlix_gui::testing
