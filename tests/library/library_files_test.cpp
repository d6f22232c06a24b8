#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "socket_of.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/wired_heater.hpp"
#include "vorlix/wiring_rules.hpp"
#include "wiring_convention.hpp"

namespace vorlix {
namespace {

namespace fs = std::filesystem;

const fs::path library_folder = VORLIX_TUBES_DIR;

std::vector<fs::path> library_files() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(library_folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string upper(std::string text) {
    for (auto& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

bool has_role(const tube_setup& setup, role_kind kind) {
    return std::any_of(setup.roles->begin(), setup.roles->end(), [&](const pin_roles& roles) {
        return std::any_of(roles.begin(), roles.end(), [&](const pin_role& role) { return role.kind == kind; });
    });
}

// A plate in a section without a control grid: a diode, which conducts
// from the high-voltage supply into its cathode.
bool has_diode(const tube_setup& setup) {
    std::set<int> plates, grids;
    for (const auto& roles : *setup.roles)
        for (const auto& role : roles) {
            if (role.kind == role_kind::plate) plates.insert(role.section);
            if (role.kind == role_kind::grid) grids.insert(role.section);
        }
    return std::any_of(plates.begin(), plates.end(), [&](int section) { return !grids.count(section); });
}

bool is_double_triode(const tube_setup& setup) {
    const auto& description = *setup.description;
    return description.find("ouble triode") != std::string::npos || description.find("win triode") != std::string::npos;
}

class library_file : public ::testing::Test {
protected:
    std::vector<std::pair<fs::path, tube_setup>> tubes;

    void SetUp() override {
        for (const auto& file : library_files()) {
            SCOPED_TRACE(file.string());
            ASSERT_EQ(file.extension(), ".toml");
            ASSERT_NO_THROW(tubes.emplace_back(file, load_setup(file)));
        }
        ASSERT_FALSE(tubes.empty());
    }
};

TEST_F(library_file, names_its_type_after_the_file_and_says_what_the_tube_is) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(setup.tube, file.stem().string());
        EXPECT_TRUE(setup.description && !setup.description->empty());
        ASSERT_TRUE(setup.base);
        ASSERT_TRUE(setup.roles) << "no [roles]";
        EXPECT_TRUE(setup.heater_volts && *setup.heater_volts > 0);
        EXPECT_TRUE(setup.heater_amps && *setup.heater_amps > 0);
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            << "a character outside ASCII";
    }
}

TEST_F(library_file, cites_two_sources) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(setup.sources);
        EXPECT_GE(setup.sources->size(), 2u);
        const std::set<std::string> distinct(setup.sources->begin(), setup.sources->end());
        EXPECT_EQ(distinct.size(), setup.sources->size());
    }
}

TEST_F(library_file, gives_every_pin_of_its_base_a_role_and_nothing_past_it) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        const int base_pins = base_pin_count(*setup.base);
        for (int pin = 1; pin <= pin_count; ++pin) {
            const auto& roles = (*setup.roles)[static_cast<std::size_t>(pin - 1)];
            if (pin <= base_pins)
                EXPECT_FALSE(roles.empty()) << "pin " << pin << " has no role";
            else
                EXPECT_EQ(setup.pins[static_cast<std::size_t>(pin - 1)], source::null)
                    << "pin " << pin << " past the base";
        }
    }
}

TEST_F(library_file, passes_the_wiring_rules) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        for (const auto& violation : check_wiring(setup.pins, *setup.roles)) ADD_FAILURE() << violation_line(violation);
    }
}

TEST_F(library_file, is_wired_by_the_convention) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        for (const auto& fault : convention_faults(setup)) ADD_FAILURE() << fault;
    }
}

TEST_F(library_file, of_a_rectifier_or_diode_warns_that_the_supply_must_be_current_limited) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        if (!has_diode(setup)) continue;
        ASSERT_TRUE(setup.notes);
        EXPECT_NE(setup.notes->find("current-limited"), std::string::npos) << *setup.notes;
    }
}

// A directly heated tube's plate current returns through its filament: the
// rules and the texts about the heater supply know it by that role alone.
TEST_F(library_file, of_a_directly_heated_type_calls_its_heater_a_filament) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        const bool directly_heated = setup.description->find("directly heated") != std::string::npos;
        EXPECT_EQ(has_role(setup, role_kind::filament), directly_heated);
        if (directly_heated) {
            EXPECT_FALSE(has_role(setup, role_kind::heater));
        }
    }
}

// The plain name of a tapped heater is the series wiring: a heater run at
// half its voltage is the harmless mistake.
TEST_F(library_file, with_a_tapped_heater_in_parallel_is_the_6V3_twin_of_a_series_file) {
    std::set<std::string> names;
    for (const auto& [file, setup] : tubes) names.insert(*setup.tube);
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        if (!has_role(setup, role_kind::heater_tap)) continue;
        bool tap_fed = false;
        for (std::size_t i = 0; i < setup.pins.size(); ++i)
            for (const auto& role : (*setup.roles)[i])
                if (role.kind == role_kind::heater_tap && setup.pins[i] != source::null) tap_fed = true;
        const std::string suffix = "-6V3";
        const auto& name = *setup.tube;
        const bool named_6v3 = name.size() > suffix.size() && name.ends_with(suffix);
        EXPECT_EQ(tap_fed, named_6v3);
        if (named_6v3) {
            EXPECT_TRUE(names.count(name.substr(0, name.size() - suffix.size()))) << "no series twin";
        }
        // Both wirings' figures: the halves in parallel at half the voltage
        // and double the current. The file's own pins pick its pair.
        ASSERT_TRUE(setup.parallel_heater_volts && setup.parallel_heater_amps && setup.heater_amps);
        EXPECT_DOUBLE_EQ(*setup.parallel_heater_volts * 2, *setup.heater_volts);
        EXPECT_DOUBLE_EQ(*setup.parallel_heater_amps, *setup.heater_amps * 2);
        EXPECT_EQ(wired_heater(setup).volts, named_6v3 ? setup.parallel_heater_volts : setup.heater_volts);
    }
}

// A basing code names one pinout: two types that give the same code and
// differ on a pin have one of them wrong.
TEST_F(library_file, types_with_the_same_basing_code_have_the_same_roles_pin_by_pin) {
    std::map<std::string, const std::pair<fs::path, tube_setup>*> first_of_code;
    for (const auto& tube : tubes) {
        const auto& [file, setup] = tube;
        if (!setup.basing) continue;
        SCOPED_TRACE(file.string());
        const auto [at, added] = first_of_code.emplace(*setup.basing, &tube);
        if (added) continue;
        const auto& [other_file, other] = *at->second;
        EXPECT_EQ(setup.base, other.base) << "basing " << *setup.basing << " as in " << other_file.string();
        for (int pin = 1; pin <= pin_count; ++pin) {
            const auto index = static_cast<std::size_t>(pin - 1);
            auto mine = (*setup.roles)[index], theirs = (*other.roles)[index];
            std::sort(mine.begin(), mine.end());
            std::sort(theirs.begin(), theirs.end());
            EXPECT_EQ(mine, theirs) << "pin " << pin << " of basing " << *setup.basing << " differs from "
                                    << other_file.string();
        }
    }
}

// Makers' sheets call a twin triode's internal shield "screen"; the role
// screen is a tetrode's or pentode's grid 2, which takes high voltage.
TEST_F(library_file, of_a_double_triode_has_no_screen) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        if (is_double_triode(setup)) {
            EXPECT_FALSE(has_role(setup, role_kind::screen));
        }
    }
}

// A double triode's pins beside its electrodes are a shield or a heater
// tap, depending on the source; grounding a tap shorts the middle of the
// heater, so only the cathodes go to ground.
TEST_F(library_file, of_a_double_triode_grounds_only_its_cathodes) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        if (!is_double_triode(setup)) continue;
        for (std::size_t i = 0; i < setup.pins.size(); ++i) {
            if (setup.pins[i] != source::gnd) continue;
            const auto& roles = (*setup.roles)[i];
            EXPECT_TRUE(!roles.empty() &&
                        std::all_of(roles.begin(), roles.end(),
                                    [](const pin_role& role) { return role.kind == role_kind::cathode; }))
                << "pin " << i + 1 << " is grounded";
        }
    }
}

// The maximum a maker allows is the upper end of the spread around the
// nominal current.
TEST_F(library_file, gives_a_maximum_heater_current_no_lower_than_the_nominal_one) {
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        if (setup.heater_amps_max) {
            EXPECT_GE(*setup.heater_amps_max, *setup.heater_amps);
        }
    }
}

TEST_F(library_file, names_and_aliases_are_one_type_each_across_the_library) {
    std::set<std::string> seen;
    for (const auto& [file, setup] : tubes) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(seen.insert(upper(*setup.tube)).second) << *setup.tube;
        for (const auto& alias : setup.aliases.value_or(std::vector<std::string>{}))
            EXPECT_TRUE(seen.insert(upper(alias)).second) << alias;
    }
    EXPECT_NO_THROW(tube_library(library_folder, std::nullopt));
}

}  // namespace
}  // namespace vorlix
