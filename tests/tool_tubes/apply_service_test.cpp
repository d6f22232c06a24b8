// The apply service on a fake port: after a failure the socket is made dead
// exactly where the outputs may be on or the box's answers are out of step,
// and an observer hears of every change with what the box acknowledged.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fake_port.hpp"
#include "vorlix/apply_service.hpp"
#include "vorlix/setup_apply.hpp"

namespace vorlix::testing {
namespace {

using namespace std::chrono_literals;

tube_setup el34() {
    return parse_setup(
        "tube = \"EL34\"\nbase = \"octal\"\n[pins]\n1 = \"GND\"\n2 = \"HEATER1\"\n3 = \"HV1\"\n4 = \"HV2\"\n"
        "5 = \"NEGV\"\n7 = \"HEATER2\"\n8 = \"GND\"\n[roles]\n1 = \"suppressor\"\n2 = \"heater\"\n3 = \"plate\"\n"
        "4 = \"screen\"\n5 = \"grid\"\n6 = \"nc\"\n7 = \"heater\"\n8 = \"cathode\"\n",
        "EL34.toml");
}

std::vector<std::string> dead() {
    std::vector<std::string> commands{"sx! od", "sx! reset"};
    for (int pin = 1; pin <= 12; ++pin) commands.push_back("sx! " + std::to_string(pin) + " NC");
    return commands;
}

class recorded_observer : public apply_observer {
public:
    std::vector<std::string> events;
    acknowledged_state last;

    void starting(const box_steps& steps) override { events.push_back("starting " + std::to_string(steps.size())); }
    void answered(const box_step& step, const acknowledged_state& state) override {
        events.push_back(step.command());
        last = state;
    }
    void finished(apply_outcome outcome, const acknowledged_state& state) override {
        events.push_back(outcome == apply_outcome::enabled ? "enabled" : "not enabled");
        last = state;
    }
    void failed(const std::exception_ptr&, const box_step* at, bool made_dead,
                const acknowledged_state& state) override {
        events.push_back((made_dead ? "failed, made dead at " : "failed at ") + (at ? at->command() : "the end"));
        last = state;
    }
};

class apply_service_on_link : public ::testing::Test {
protected:
    std::shared_ptr<fake_box> box = std::make_shared<fake_box>();
    std::ostringstream console;
    vorlix_comm link{fake_opener(box), console};
    recorded_observer observer;
    apply_service service{&observer};

    apply_service_on_link() {
        box->responder = healthy_reply;
        link.connect("/dev/ttyACM0");
    }

    apply_outcome apply(const tube_setup& setup) {
        link_steps front_end(link, console, {}, [](std::chrono::milliseconds) {});
        return service.apply(setup, "EL34.toml", false, {}, front_end);
    }

    // The commands after the identification.
    std::vector<std::string> sent() const {
        auto commands = box->commands();
        commands.erase(commands.begin());
        return commands;
    }
};

TEST_F(apply_service_on_link, tells_its_observer_each_answered_command_and_the_state_the_box_holds) {
    EXPECT_EQ(apply(el34()), apply_outcome::enabled);
    ASSERT_EQ(observer.events.size(), 1u + 16u + 1u);
    EXPECT_EQ(observer.events.front(), "starting 17");  // with the heater question
    EXPECT_EQ(observer.events[1], "sx! od");
    EXPECT_EQ(observer.events[16], "sx! oe");
    EXPECT_EQ(observer.events.back(), "enabled");
    EXPECT_EQ(observer.last.pins[2], source::hv1);
    EXPECT_EQ(observer.last.pins[5], source::null);
    EXPECT_EQ(observer.last.grid_short, true);
    EXPECT_TRUE(observer.last.outputs_may_be_on);
}

TEST_F(apply_service_on_link, a_refused_setup_sends_nothing_and_tells_nothing) {
    auto setup = el34();
    setup.pins[1] = source::hv1;  // a heater end on high voltage
    EXPECT_THROW(apply(setup), wiring_refused);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(observer.events.empty());
}

struct failure_case {
    const char* name;
    const char* failing;  // the command the box does not answer, the first time
    bool doubled_marker;  // ... or answers twice, so that the next reads as out of step
    std::size_t sent_before_safe_off;
    bool made_dead;
    const char* failed_at;  // the step the observer hears of
};

class failed_apply_on_link : public apply_service_on_link, public ::testing::WithParamInterface<failure_case> {};

TEST_P(failed_apply_on_link, makes_the_socket_dead_only_where_the_outputs_may_be_on_or_answers_are_out_of_step) {
    const auto& c = GetParam();
    bool failed = false;
    box->responder = [&](std::string_view command) {
        if (failed || command != c.failing) return healthy_reply(command);
        failed = true;
        return c.doubled_marker ? healthy_reply(command) + healthy_reply(command) : std::string();
    };
    EXPECT_ANY_THROW(apply(el34()));
    const auto commands = sent();
    ASSERT_GE(commands.size(), c.sent_before_safe_off);
    const std::vector<std::string> after(commands.begin() + static_cast<std::ptrdiff_t>(c.sent_before_safe_off),
                                         commands.end());
    EXPECT_EQ(after, c.made_dead ? dead() : std::vector<std::string>{});
    EXPECT_EQ(observer.events.back(), std::string(c.made_dead ? "failed, made dead at " : "failed at ") + c.failed_at);
    // Whatever came late of the failed exchange must not stop the next apply.
    EXPECT_TRUE(link.stray_markers_fail);
}

INSTANTIATE_TEST_SUITE_P(failures, failed_apply_on_link,
                         ::testing::Values(
                             // Until the box has answered the od, its outputs may be on.
                             failure_case{"first_od", "sx! od", false, 1, true, "sx! od"},
                             failure_case{"a_pin_with_the_outputs_off", "sx! 5 NV1", false, 8, false, "sx! 5 NV1"},
                             failure_case{"the_grid_short_with_the_outputs_off", "sgs! on", false, 3, false, "sgs! on"},
                             // From the moment the oe goes out, they may be on again.
                             failure_case{"the_oe", "sx! oe", false, 16, true, "sx! oe"},
                             // The od's answer may have been another command's.
                             failure_case{"answers_out_of_step", "sx! 3 HV1", true, 6, true, "sx! 4 HV2"}),
                         [](const ::testing::TestParamInfo<failure_case>& info) { return info.param.name; });

TEST(calls_for_dead_socket, whenever_the_outputs_may_be_on_and_for_answers_out_of_step) {
    const auto io = std::make_exception_ptr(std::runtime_error("no reply"));
    const auto stray = std::make_exception_ptr(stray_marker_error("sx! 3 HV1"));
    EXPECT_TRUE(calls_for_dead_socket(io, true));
    EXPECT_FALSE(calls_for_dead_socket(io, false));
    EXPECT_TRUE(calls_for_dead_socket(stray, false));
}

}  // namespace
}  // namespace vorlix::testing
