// A setup file that names a library type is held to that type's roles and
// heater figures: the lines that name each pin or figure that differs, and
// which files are the library's own and held to nothing. The figures a
// tapped heater's pins make are tested here too.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "vorlix/library_agreement.hpp"
#include "vorlix/wired_heater.hpp"

namespace vorlix {
namespace {

namespace fs = std::filesystem;

const char* const ax7_roles =
    "1 = \"plate:2\"\n2 = \"grid:2\"\n3 = \"cathode:2\"\n4 = \"heater\"\n5 = \"heater\"\n6 = \"plate\"\n"
    "7 = \"grid\"\n8 = \"cathode\"\n9 = \"heater-tap\"\n";

tube_setup with_roles(const std::string& roles, const std::string& name = "12AX7") {
    return parse_setup("tube = \"" + name + "\"\nbase = \"noval\"\n[pins]\n[roles]\n" + roles, "test.toml");
}

library_tube library_12ax7() {
    auto setup = with_roles(ax7_roles);
    setup.aliases = std::vector<std::string>{"ECC83"};
    return {setup, "shipped/12AX7.toml", false, false};
}

std::string replaced(std::string roles, const std::string& line, const std::string& by) {
    const auto at = roles.find(line);
    return roles.replace(at, line.size(), by);
}

TEST(role_differences, name_each_pin_that_differs_with_both_roles) {
    struct row {
        const char* what;
        std::string roles;
        std::vector<std::string> lines;
    };
    const std::string pentode_pin = "3 = [\"cathode:2\", \"suppressor:2\"]\n";
    const std::vector<row> rows = {
        {"the same roles", ax7_roles, {}},
        {"nc written out is a pin left out", std::string(ax7_roles) + "10 = \"nc\"\n", {}},
        {"a plate on a heater pin",
         replaced(ax7_roles, "4 = \"heater\"", "4 = \"plate\""),
         {"pin 4 is a heater in the library's 12AX7; this file calls it a plate"}},
        {"a filament is the library's heater",
         replaced(replaced(ax7_roles, "4 = \"heater\"", "4 = \"filament\""), "5 = \"heater\"", "5 = \"filament\""),
         {}},
        {"a heater tap is no heater",
         replaced(ax7_roles, "9 = \"heater-tap\"", "9 = \"heater\""),
         {"pin 9 is a heater tap in the library's 12AX7; this file calls it a heater"}},
        {"another section",
         replaced(ax7_roles, "1 = \"plate:2\"", "1 = \"plate\""),
         {"pin 1 is the plate of section 2 in the library's 12AX7; this file calls it a plate"}},
        {"a pin left out",
         replaced(ax7_roles, "7 = \"grid\"\n", ""),
         {"pin 7 is a control grid in the library's 12AX7; this file leaves it unused"}},
        {"a role more on one pin, and a used pin the library has unused",
         replaced(ax7_roles, "3 = \"cathode:2\"\n", pentode_pin) + "10 = \"nc\"\n",
         {"pin 3 is the cathode of section 2 in the library's 12AX7; this file calls it the cathode of section 2 "
          "and the suppressor grid of section 2"}},
        {"two pins swapped",
         replaced(replaced(ax7_roles, "6 = \"plate\"", "6 = \"grid\""), "7 = \"grid\"", "7 = \"plate\""),
         {"pin 6 is a plate in the library's 12AX7; this file calls it a control grid",
          "pin 7 is a control grid in the library's 12AX7; this file calls it a plate"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(role_differences(*with_roles(r.roles).roles, library_12ax7()), r.lines);
    }
}

TEST(role_differences, the_order_of_a_pins_roles_does_not_matter) {
    auto library = library_12ax7();
    (*library.setup.roles)[2] = {{role_kind::cathode, 2}, {role_kind::suppressor, 2}};
    const auto file = with_roles(replaced(ax7_roles, "3 = \"cathode:2\"", "3 = [\"suppressor:2\", \"cathode:2\"]"));
    EXPECT_TRUE(role_differences(*file.roles, library).empty());
}

// The pins of the 12AX7's two heater wirings, and a cold heater.
const char* const series_pins = "4 = \"HEATER1\"\n5 = \"HEATER2\"\n";
const char* const parallel_pins = "4 = \"HEATER1\"\n5 = \"HEATER1\"\n9 = \"HEATER2\"\n";
const char* const both_pairs =
    "heater_volts = 12.6\nheater_amps = 0.15\nparallel_heater_volts = 6.3\nparallel_heater_amps = 0.3\n";

tube_setup ax7_file(const std::string& figures, const std::string& pins, const std::string& name = "12AX7") {
    return parse_setup(
        "tube = \"" + name + "\"\nbase = \"noval\"\n" + figures + "[pins]\n" + pins + "[roles]\n" + ax7_roles,
        "test.toml");
}

library_tube library_12ax7_with_figures() { return {ax7_file(both_pairs, series_pins), "shipped/12AX7.toml"}; }

TEST(wired_heater, gives_the_figures_of_the_wiring_the_pins_make) {
    struct row {
        const char* what;
        tube_setup setup;
        heater_figures figures;
    };
    const std::vector<row> rows = {
        {"both pairs, in series", ax7_file(both_pairs, series_pins), {12.6, 0.15}},
        {"both pairs, in parallel", ax7_file(both_pairs, parallel_pins), {6.3, 0.3}},
        {"both pairs, the heater cold", ax7_file(both_pairs, ""), {}},
        {"both pairs, one half lit", ax7_file(both_pairs, "4 = \"HEATER1\"\n9 = \"HEATER2\"\n"), {}},
        {"one pair, for the wiring of the file's pins",
         ax7_file("heater_volts = 6.3\nheater_amps = 0.3\n", parallel_pins),
         {6.3, 0.3}},
        {"no tap: one pair whatever the pins",
         parse_setup("heater_volts = 6.3\nheater_amps = 0.6\n[pins]\n[roles]\n7 = \"heater\"\n8 = \"heater\"\n",
                     "6SN7.toml"),
         {6.3, 0.6}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(wired_heater(r.setup), r.figures);
    }
}

TEST(wired_heater, follows_other_pins_than_the_files) {
    const auto library = ax7_file(both_pairs, series_pins);
    EXPECT_EQ(wired_heater(library, ax7_file("", parallel_pins).pins), (heater_figures{6.3, 0.3}));
    // A file with one pair says nothing of the wiring its pins do not make.
    const auto one_pair = ax7_file("heater_volts = 6.3\nheater_amps = 0.3\n", parallel_pins);
    EXPECT_EQ(wired_heater(one_pair, library.pins), heater_figures{});
}

TEST(heater_differences, name_a_figure_the_librarys_type_does_not_take_with_that_wiring) {
    const std::string series_phrase = "in series (pins 4 and 5 on HEATER1 and HEATER2, pin 9 open)";
    const std::string parallel_phrase = "in parallel (pins 4 and 5 on one heater supply, pin 9 on the other)";
    struct row {
        const char* what;
        tube_setup file;
        std::vector<std::string> lines;
    };
    const std::vector<row> rows = {
        {"the library's figures, in series", ax7_file(both_pairs, series_pins), {}},
        {"the library's figures, in parallel", ax7_file(both_pairs, parallel_pins), {}},
        {"no figures", ax7_file("", series_pins), {}},
        {"the parallel figures for its parallel pins",
         ax7_file("heater_volts = 6.3\nheater_amps = 0.3\n", parallel_pins),
         {}},
        {"the parallel voltage on a series heater",
         ax7_file("heater_volts = 6.3\n", series_pins),
         {"heater_volts = 6.3 is not what its pins make: they wire the library's 12AX7 heater " + series_phrase +
          ", for 12.6 V 0.15 A"}},
        {"the series figures on a parallel heater",
         ax7_file("heater_volts = 12.6\nheater_amps = 0.15\n", parallel_pins),
         {"heater_volts = 12.6 and heater_amps = 0.15 are not what its pins make: they wire the library's 12AX7 "
          "heater " +
          parallel_phrase + ", for 6.3 V 0.3 A"}},
        {"a wrong parallel pair beside a series wiring",
         ax7_file("heater_volts = 12.6\nparallel_heater_volts = 3\n", series_pins),
         {"parallel_heater_volts = 3 is not what the library's 12AX7 heater takes " + parallel_phrase +
          ": 6.3 V 0.3 A"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(heater_differences(r.file, library_12ax7_with_figures()), r.lines);
    }
    EXPECT_EQ(heater_differences(ax7_file("heater_volts = 12.6\nheater_amps = 0.3\n", parallel_pins),
                                 library_12ax7_with_figures()),
              std::vector<std::string>{"heater_volts = 12.6 is not what its pins make: they wire the library's 12AX7 "
                                       "heater " +
                                       parallel_phrase + ", for 6.3 V 0.3 A"})
        << "only the figure that differs is named";
}

// A shipped folder and a user's, with a file beside them that is neither.
class library_agreement : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("vorlix-agreement-" + std::to_string(::getpid()));
    tube_folders folders{root / "shipped", root / "user"};

    library_agreement() {
        fs::create_directories(folders.shipped);
        fs::create_directories(*folders.user);
    }
    ~library_agreement() override { fs::remove_all(root); }

    fs::path write(const fs::path& file) {
        std::ofstream(file) << "[pins]\n";
        return file;
    }

    // The library's 12AX7, by its name or alias in any letter case.
    static std::optional<library_tube> find(std::string_view name) {
        for (const char* known : {"12AX7", "ECC83"})
            if (name.size() == std::string_view(known).size() &&
                std::equal(name.begin(), name.end(), known, [](char a, char b) { return std::toupper(a) == b; }))
                return library_12ax7();
        return std::nullopt;
    }
};

TEST_F(library_agreement, a_file_outside_the_library_that_names_a_type_by_alias_is_refused_naming_its_pins) {
    const auto file = write(root / "mine.toml");
    const auto setup = with_roles(replaced(ax7_roles, "4 = \"heater\"", "4 = \"plate\""), "ecc83");
    try {
        check_agrees_with_library(setup, file, "mine.toml", folders, find);
        FAIL() << "a file that calls the heater a plate was let through";
    } catch (const library_disagreement& disagreement) {
        EXPECT_EQ(disagreement.lines(), std::vector<std::string>{"mine.toml: pin 4 is a heater in the library's "
                                                                 "12AX7; this file calls it a plate"});
        EXPECT_EQ(std::string(disagreement.what()), disagreement.lines()[0]);
    }
}

TEST_F(library_agreement, a_file_outside_the_library_whose_pins_make_other_heater_figures_is_refused) {
    const auto file = write(root / "mine.toml");
    const auto setup = ax7_file("heater_volts = 6.3\nheater_amps = 0.3\n", series_pins);
    const auto find_with_figures = [](std::string_view name) {
        return find(name) ? std::optional(library_12ax7_with_figures()) : std::nullopt;
    };
    try {
        check_agrees_with_library(setup, file, "mine.toml", folders, find_with_figures);
        FAIL() << "a series 12AX7 that asks for 6.3 V was let through";
    } catch (const library_disagreement& disagreement) {
        EXPECT_EQ(disagreement.lines(),
                  std::vector<std::string>{"mine.toml: heater_volts = 6.3 and heater_amps = 0.3 are not what its pins "
                                           "make: they wire the library's 12AX7 heater in series (pins 4 and 5 on "
                                           "HEATER1 and HEATER2, pin 9 open), for 12.6 V 0.15 A"});
    }
    EXPECT_NO_THROW(check_agrees_with_library(ax7_file("heater_volts = 6.3\nheater_amps = 0.3\n", parallel_pins), file,
                                              "mine.toml", folders, find_with_figures));
}

TEST_F(library_agreement, holds_no_file_of_the_librarys_own_folders_nor_one_it_cannot_compare) {
    const auto wrong = with_roles(replaced(ax7_roles, "4 = \"heater\"", "4 = \"plate\""));
    const auto outside = write(root / "mine.toml");
    auto roleless = wrong;
    roleless.roles.reset();
    struct row {
        const char* what;
        tube_setup setup;
        fs::path file;
    };
    const std::vector<row> rows = {
        {"the user's own 12AX7", wrong, write(*folders.user / "my-12ax7.toml")},
        {"a shipped file", wrong, write(folders.shipped / "12AX7.toml")},
        {"a file without roles", roleless, outside},
        {"a type the library does not hold", with_roles(ax7_roles, "12AX8"), outside},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_NO_THROW(check_agrees_with_library(r.setup, r.file, "file", folders, find));
    }
}

}  // namespace
}  // namespace vorlix
