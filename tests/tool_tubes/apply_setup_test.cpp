// A setup applied on a connected link as Python applies it: the rules first,
// the stop check before each command and in the warm-up's wait, and a
// dead socket after a stop once the heaters may be on alone.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "fake_port.hpp"
#include "vorlix/setup_apply.hpp"

namespace vorlix::testing {
namespace {

using namespace std::chrono_literals;

struct stop_now : std::exception {};

tube_setup el34() {
    return parse_setup(
        "tube = \"EL34\"\nbase = \"octal\"\n[pins]\n1 = \"GND\"\n2 = \"HEATER1\"\n3 = \"HV1\"\n4 = \"HV2\"\n"
        "5 = \"NEGV\"\n7 = \"HEATER2\"\n8 = \"GND\"\n[roles]\n1 = \"suppressor\"\n2 = \"heater\"\n3 = \"plate\"\n"
        "4 = \"screen\"\n5 = \"grid\"\n6 = \"nc\"\n7 = \"heater\"\n8 = \"cathode\"\n",
        "EL34.toml");
}

class apply_setup_on_link : public ::testing::Test {
protected:
    std::shared_ptr<fake_box> box = std::make_shared<fake_box>();
    std::ostringstream console;
    vorlix_comm link{fake_opener(box), console};

    apply_setup_on_link() {
        box->responder = healthy_reply;
        link.connect("/dev/ttyACM0");
    }

    // The commands after the identification.
    std::vector<std::string> sent() const {
        auto commands = box->commands();
        commands.erase(commands.begin());
        return commands;
    }
};

std::vector<std::string> dead() {
    std::vector<std::string> commands{"sx! od", "sx! reset"};
    for (int pin = 1; pin <= 12; ++pin) commands.push_back("sx! " + std::to_string(pin) + " NC");
    return commands;
}

TEST_F(apply_setup_on_link, a_stop_in_the_warm_up_leaves_the_socket_dead) {
    int waits = 0;
    const auto check = [&] {
        if (waits > 0) throw stop_now();
    };
    EXPECT_THROW(apply_setup(link, el34(), "EL34.toml", {true, 5s, false}, console, check,
                             [&](std::chrono::milliseconds) { ++waits; }),
                 stop_now);
    const auto commands = sent();
    ASSERT_EQ(commands.size(), 16u + dead().size());
    EXPECT_EQ(commands[15], "sx! oe");  // the heaters alone were on
    EXPECT_EQ(std::vector<std::string>(commands.begin() + 16, commands.end()), dead());
}

TEST_F(apply_setup_on_link, a_refused_wiring_sends_nothing_unless_the_rules_are_skipped) {
    auto setup = el34();
    setup.pins[1] = source::hv1;  // a heater end on high voltage
    const auto never = [](std::chrono::milliseconds) { FAIL() << "no warm-up was asked for"; };
    EXPECT_THROW(apply_setup(link, setup, "EL34.toml", {}, console, {}, never), wiring_refused);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(apply_setup(link, setup, "EL34.toml", {true, 0ms, true}, console, {}, never), apply_outcome::enabled);
    EXPECT_EQ(sent().size(), 16u);
}

TEST_F(apply_setup_on_link, a_warm_up_without_roles_is_refused_before_anything_is_sent) {
    auto setup = el34();
    setup.roles.reset();
    EXPECT_THROW(apply_setup(link, setup, "EL34.toml", {true, 1s, false}, console, {}, {}), std::invalid_argument);
    EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace vorlix::testing
