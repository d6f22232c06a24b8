// Which wiring the pins make of a tapped heater, whose figures differ
// between its two ways of being lit.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "socket_of.hpp"
#include "vorlix/heater_wiring.hpp"

namespace vorlix {
namespace {

using testing::roles_by_pin;
using testing::sources_by_pin;

const socket_roles twelve_ax7 = roles_by_pin({{1, {"plate:2"}},
                                              {2, {"grid:2"}},
                                              {3, {"cathode:2"}},
                                              {4, {"heater"}},
                                              {5, {"heater"}},
                                              {6, {"plate"}},
                                              {7, {"grid"}},
                                              {8, {"cathode"}},
                                              {9, {"heater-tap"}}});

TEST(heater_wiring, of_a_tapped_heater_is_series_or_parallel_only_when_the_pins_make_it) {
    struct row {
        const char* what;
        std::map<int, std::string> pins;
        std::optional<heater_wiring> wiring;
    };
    const std::vector<row> rows = {
        {"ends on the two supplies, tap open", {{4, "HEATER1"}, {5, "HEATER2"}}, heater_wiring::series},
        {"the ends the other way round", {{4, "HEATER2"}, {5, "HEATER1"}, {1, "HV1"}}, heater_wiring::series},
        {"ends on one supply, tap on the other",
         {{4, "HEATER1"}, {5, "HEATER1"}, {9, "HEATER2"}},
         heater_wiring::parallel},
        {"the same on the other supplies", {{4, "HEATER2"}, {5, "HEATER2"}, {9, "HEATER1"}}, heater_wiring::parallel},
        {"a heater off", {{1, "HV1"}}, std::nullopt},
        {"one half lit", {{4, "HEATER1"}, {9, "HEATER2"}}, std::nullopt},
        {"a supply on the tap of a series heater", {{4, "HEATER1"}, {5, "HEATER2"}, {9, "HEATER1"}}, std::nullopt},
        {"the ends and the tap on one supply", {{4, "HEATER1"}, {5, "HEATER1"}, {9, "HEATER1"}}, std::nullopt},
        {"one end only", {{4, "HEATER1"}}, std::nullopt},
        {"ground on an end", {{4, "HEATER1"}, {5, "GND"}}, std::nullopt},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(tapped_heater_wiring(sources_by_pin(r.pins), twelve_ax7), r.wiring);
    }
}

TEST(heater_wiring, a_tube_without_a_tap_has_no_wiring_to_choose) {
    const auto six_sn7 = roles_by_pin({{7, {"heater"}}, {8, {"heater"}}, {3, {"plate"}}});
    EXPECT_FALSE(has_heater_tap(six_sn7));
    EXPECT_TRUE(has_heater_tap(twelve_ax7));
    EXPECT_EQ(tapped_heater_wiring(sources_by_pin({{7, "HEATER1"}, {8, "HEATER2"}}), six_sn7), std::nullopt);
}

TEST(heater_wiring, phrases_name_the_pins_of_each_wiring) {
    EXPECT_EQ(heater_wiring_phrase(heater_wiring::series, twelve_ax7),
              "in series (pins 4 and 5 on HEATER1 and HEATER2, pin 9 open)");
    EXPECT_EQ(heater_wiring_phrase(heater_wiring::parallel, twelve_ax7),
              "in parallel (pins 4 and 5 on one heater supply, pin 9 on the other)");
}

}  // namespace
}  // namespace vorlix
