#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "controller/tube_mode.hpp"

namespace vorlix_gui {
namespace {

vorlix::tube_setup named(const std::string& name, bool with_roles) {
    vorlix::tube_setup setup;
    setup.tube = name;
    if (with_roles) setup.roles = vorlix::socket_roles{};
    return setup;
}

// Each setup taken after the one before it: what the view must redraw.
TEST(tube_mode_test, a_taken_setup_says_what_changed) {
    struct step {
        std::string name;
        std::optional<vorlix::tube_setup> setup;
        bool title;
        bool rules;
        bool tube;
        bool in_tube_mode;
    };
    const std::vector<step> steps = {
        {"nothing again", std::nullopt, false, false, false, false},
        {"a tube with roles", named("6SN7", true), true, false, true, true},
        {"the same tube again", named("6SN7", true), false, false, false, true},
        {"another tube", named("EL34", true), true, false, true, true},
        {"the same name without roles", named("EL34", false), true, true, true, false},
        {"another name without roles", named("ECC83", false), true, false, false, false},
        {"a nameless setup with roles", named("", true), true, true, true, true},
        {"none", std::nullopt, true, false, true, false},
    };
    tube_mode mode;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const auto changed = mode.take(s.setup);
        EXPECT_EQ(changed.title, s.title);
        EXPECT_EQ(changed.rules, s.rules);
        EXPECT_EQ(changed.tube, s.tube);
        EXPECT_EQ(mode.setup(), s.setup);
        EXPECT_EQ(mode.loaded_tube().has_value(), s.in_tube_mode);
        if (s.in_tube_mode) {
            EXPECT_EQ(mode.loaded_tube(), s.setup);
        }
    }
}

// A setup with no name and no roles puts the rules off: the title says so.
TEST(tube_mode_test, rules_going_off_change_the_title_even_without_a_name) {
    tube_mode mode;
    vorlix::tube_setup nameless;
    const auto changed = mode.take(nameless);
    EXPECT_TRUE(changed.title);
    EXPECT_TRUE(changed.rules);
    EXPECT_FALSE(changed.tube);
}

}  // namespace
}  // namespace vorlix_gui
