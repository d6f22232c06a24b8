#include <gtest/gtest.h>

#include <vector>

#include "controller/box_outputs.hpp"

namespace vorlix_gui {
namespace {

TEST(box_outputs_test, only_enabled_or_unknown_outputs_may_be_on) {
    struct known {
        outputs_state state;
        bool may_be_on;
    };
    for (const auto& k : std::vector<known>{{outputs_state::nothing_sent, false},
                                            {outputs_state::disabled, false},
                                            {outputs_state::enabled, true},
                                            {outputs_state::unknown, true}}) {
        SCOPED_TRACE(static_cast<int>(k.state));
        EXPECT_EQ(outputs_may_be_on(k.state), k.may_be_on);
    }
}

}  // namespace
}  // namespace vorlix_gui
