// The texts a new type of the user's starts from: the blank, which filled
// in is a setup, and a copy of a library type, which reads back as the
// type without what is that type's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "vorlix/new_tube_file.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/tube_setup.hpp"

namespace vorlix {
namespace {

// The blank as a user fills it in: each commented key taken in, and the
// pins and roles of the first lines given.
std::string filled_in(const std::string& blank, const std::vector<std::pair<std::string, std::string>>& pins) {
    std::istringstream lines(blank);
    std::string text;
    std::string section;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("# ") && line.find(" = ") != std::string::npos && line.find(" = ") < 16)
            line = line.substr(2);
        if (line.starts_with("[")) section = line;
        const auto pin = line.substr(0, line.find(' '));
        for (std::size_t i = 0; i < pins.size(); ++i) {
            if (pin != std::to_string(i + 1)) continue;
            if (section == "[pins]") line = pin + " = \"" + pins[i].first + "\"";
            if (section == "[roles]") line = pin + " = " + pins[i].second;
        }
        text += line + "\n";
    }
    return text;
}

TEST(new_tube_text, the_blank_wires_nothing_and_filled_in_gives_every_key) {
    const auto blank = blank_tube_text("MY-EL84");
    const auto empty = parse_setup(blank, "MY-EL84.toml");
    tube_setup nothing;
    nothing.tube = "MY-EL84";
    nothing.roles.emplace().fill(pin_roles{{role_kind::nc, 1}});
    EXPECT_EQ(empty, nothing);

    const auto text = filled_in(blank, {{"NULL", "\"ic\""},
                                        {"NEGV", "\"grid\""},
                                        {"GND", "[\"cathode\", \"suppressor\"]"},
                                        {"HEATER1", "\"heater\""},
                                        {"HEATER2", "\"heater\""},
                                        {"NULL", "\"nc\""},
                                        {"HV1", "\"plate\""},
                                        {"NULL", "\"nc\""},
                                        {"HV2", "\"screen\""}});
    const auto setup = parse_setup(text, "MY-EL84.toml");
    EXPECT_TRUE(setup.description && setup.aliases && setup.base && setup.heater_volts && setup.heater_amps &&
                setup.sources && setup.notes)
        << text;
    EXPECT_EQ(setup.pins[1], source::negv);
    EXPECT_EQ(setup.pins[8], source::hv2);
    EXPECT_EQ((*setup.roles)[2], (pin_roles{{role_kind::cathode, 1}, {role_kind::suppressor, 1}}));
    EXPECT_EQ((*setup.roles)[0], (pin_roles{{role_kind::ic, 1}}));
}

TEST(new_tube_text, a_copy_of_each_shipped_type_reads_back_without_its_sources_aliases_and_notes) {
    const tube_library library(VORLIX_TUBES_DIR, std::nullopt);
    ASSERT_FALSE(library.list().empty());
    for (const auto* type : library.list()) {
        const auto copy = tube_like(type->setup, "MINE");
        EXPECT_FALSE(copy.sources || copy.aliases || copy.notes);
        EXPECT_EQ(copy.roles, type->setup.roles);
        EXPECT_EQ(copy.pins, type->setup.pins);
        const auto text = new_tube_text(copy, "the library's " + *type->setup.tube);
        EXPECT_EQ(text.rfind("# MINE: a tube type of your own, made from the library's " + *type->setup.tube, 0), 0u);
        EXPECT_EQ(parse_setup(text, "MINE.toml"), copy) << *type->setup.tube;
    }
}

}  // namespace
}  // namespace vorlix
