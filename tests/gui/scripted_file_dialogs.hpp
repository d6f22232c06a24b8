#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tk/file_dialogs.hpp"

namespace vorlix_gui::testing {

// Answers each dialog with the next queued answer (nothing: the user
// cancelled), as if the user had picked it at once, and records what each
// dialog was asked.
class scripted_file_dialogs : public tk::file_dialogs {
public:
    struct asked {
        std::string kind;  // "open" or "save"
        tk::file_dialog_request request;
    };

    std::optional<std::string> choose_file_to_open(const tk::file_dialog_request& request) override {
        return answer("open", request);
    }
    std::optional<std::string> choose_file_to_save(const tk::file_dialog_request& request) override {
        return answer("save", request);
    }

    std::deque<std::optional<std::string>> answers;
    std::vector<asked> asks;

private:
    std::optional<std::string> answer(const std::string& kind, const tk::file_dialog_request& request) {
        asks.push_back({kind, request});
        if (answers.empty()) {
            ADD_FAILURE() << "a " << kind << " dialog that the test did not expect";
            return std::nullopt;
        }
        auto next = answers.front();
        answers.pop_front();
        return next;
    }
};

}  // namespace vorlix_gui::testing
