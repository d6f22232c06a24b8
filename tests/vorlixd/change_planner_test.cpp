#include <gtest/gtest.h>

#include "box_model.hpp"
#include "change_planner.hpp"

namespace vorlixd {
namespace {

using vorlix::source;
using kind = box_command::kind;

box_state with(std::initializer_list<std::pair<int, source>> pins, bool output, bool grid_short = false) {
    box_state state;
    for (const auto& [pin, value] : pins) state.pins[static_cast<std::size_t>(pin - 1)] = value;
    state.output = output;
    state.grid_short = grid_short;
    return state;
}

TEST(ChangePlanner, ColdAndMinimal) {
    const struct {
        const char* what;
        box_state from;
        box_state to;
        std::vector<box_command> plan;
    } cases[] = {
        {"nothing changes", with({{3, source::hv1}}, true), with({{3, source::hv1}}, true), {}},
        {"a pin, outputs off", with({}, false), with({{3, source::hv1}}, false), {{kind::setx, "3 HV1"}}},
        {"a pin under live outputs",
         with({{5, source::negv}}, true),
         with({{5, source::gnd}}, true),
         {{kind::setx, "od"}, {kind::setx, "5 GND"}, {kind::setx, "oe"}}},
        {"outputs on alone", with({}, false), with({}, true), {{kind::setx, "oe"}}},
        {"outputs off with a pin",
         with({{1, source::hv1}}, true),
         with({}, false),
         {{kind::setx, "od"}, {kind::setx, "1 NC"}}},
        {"grid short under live outputs",
         with({}, true),
         with({}, true, true),
         {{kind::setx, "od"}, {kind::setgs, "on"}, {kind::setx, "oe"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(plan_change(c.from, c.to), c.plan) << c.what;
}

TEST(BoxModel, FollowsWhatTheBoxAcknowledged) {
    auto state = with({{2, source::heater1}}, true, true);
    state = after(state, {kind::setx, "od"});
    EXPECT_FALSE(state.output);
    state = after(state, {kind::setx, "4 NV1"});
    EXPECT_EQ(state.pins[3], source::negv);
    state = after(state, {kind::setx, "reset"});
    EXPECT_EQ(state, with({}, false, true));
    state = after(state, {kind::setgs, "off"});
    EXPECT_FALSE(state.grid_short);
    // What it cannot read changes nothing.
    EXPECT_EQ(after(state, {kind::setx, "13 HV1"}), state);
    EXPECT_EQ(after(state, {kind::setx, "3 BOGUS"}), state);
}

}  // namespace
}  // namespace vorlixd
