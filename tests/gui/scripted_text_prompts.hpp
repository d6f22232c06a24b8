#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "tk/text_prompts.hpp"

namespace vorlix_gui::testing {

// Answers each prompt with the next queued text (nothing: the user
// cancelled) and records what each asked.
class scripted_text_prompts : public tk::text_prompts {
public:
    std::optional<std::string> ask_text(const tk::text_request& request) override {
        asks.push_back(request);
        if (answers.empty()) {
            ADD_FAILURE() << "a prompt that the test did not expect: " << request.message;
            return std::nullopt;
        }
        auto next = answers.front();
        answers.pop_front();
        return next;
    }

    std::deque<std::optional<std::string>> answers;
    std::vector<tk::text_request> asks;
};

}  // namespace vorlix_gui::testing
