// --new-tube: a user's own type written into the user's folder, from a
// library type or blank, never over a file and never silently in a shipped
// type's place; then --check and --tubes know it.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "fake_port.hpp"
#include "tool_with_library.hpp"
#include "vorlix/installed_tubes.hpp"
#include "vorlix/tool.hpp"
#include "vorlix/tube_library.hpp"

namespace vorlix::testing {
namespace {

namespace fs = std::filesystem;

std::string content_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const char* const shipped_12ax7 =
    "tube = \"12AX7\"\ndescription = \"High-mu double triode\"\naliases = [\"ECC83\"]\nbase = \"noval\"\n"
    "heater_volts = 12.6\nheater_amps = 0.15\nsources = [\"maker, sheet\", \"another\"]\n"
    "notes = \"Pin 9 stays open.\"\n[pins]\n1 = \"HV1\"\n2 = \"NEGV\"\n3 = \"GND\"\n4 = \"HEATER1\"\n"
    "5 = \"HEATER2\"\n6 = \"HV2\"\n7 = \"NEGV\"\n8 = \"GND\"\n[roles]\n1 = \"plate:2\"\n2 = \"grid:2\"\n"
    "3 = \"cathode:2\"\n4 = \"heater\"\n5 = \"heater\"\n6 = \"plate\"\n7 = \"grid\"\n8 = \"cathode\"\n"
    "9 = \"heater-tap\"\n";

class new_tube : public ::testing::Test {
protected:
    std::shared_ptr<fake_box> box = std::make_shared<fake_box>();
    std::ostringstream out;
    std::ostringstream err;
    fs::path dir;
    fs::path shipped;
    std::optional<fs::path> user;

    new_tube() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = info->name();
        for (auto& c : name)
            if (c == '/') c = '-';
        dir = fs::temp_directory_path() / ("vorlix-new-tube-" + std::to_string(::getpid()) + "-" + name);
        shipped = dir / "shipped";
        user = dir / "user";
        fs::remove_all(dir);
        fs::create_directories(shipped);
        fs::create_directories(*user);
        std::ofstream(shipped / "12AX7.toml") << shipped_12ax7;
        std::ofstream(*user / "6AX7.toml") << "tube = \"6AX7\"\n[pins]\n";
    }
    ~new_tube() override { fs::remove_all(dir); }

    int run(std::vector<std::string> args) {
        return run_tool_with_library(std::move(args), box, out, err, {shipped, user});
    }

    tube_setup shipped_type() const { return load_setup(shipped / "12AX7.toml"); }
};

struct new_tube_case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string error;         // after "vorlix: error: "; "USER" stands for the user's folder, "SHIPPED" for the other
    const char* written = "";  // the file in the user's folder, for a status of 0
    bool user_folder_missing = false;
};

class new_tube_cases : public new_tube, public ::testing::WithParamInterface<new_tube_case> {};

std::string with_folders(std::string text, const fs::path& user, const fs::path& shipped) {
    for (const auto& [word, folder] :
         {std::pair{std::string("USER"), user}, std::pair{std::string("SHIPPED"), shipped}})
        if (const auto at = text.find(word); at != std::string::npos) {
            // "USER/6AX7.toml": the separator is the platform's.
            const bool before_name = text.compare(at + word.size(), 1, "/") == 0;
            text.replace(at, word.size() + (before_name ? 1 : 0), (before_name ? folder / "" : folder).string());
        }
    return text;
}

#ifdef _WIN32
// Names that differ only in letter case are one file there.
const char* const users_other_file_error = "USER/6ax7.toml: is there already; it was left as it is";
#else
const char* const users_other_file_error = "6ax7 is already a type of your own, in USER/6AX7.toml";
#endif

TEST_P(new_tube_cases, writes_the_file_or_says_why_not_and_writes_nothing) {
    const auto& param = GetParam();
    if (param.user_folder_missing) fs::remove_all(*user);
    const auto before = param.user_folder_missing ? std::string() : content_of(*user / "6AX7.toml");
    EXPECT_EQ(run(param.args), param.status) << err.str();
    EXPECT_TRUE(box->opened_names.empty());
    if (param.status != 0) {
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "vorlix: error: " + with_folders(param.error, *user, shipped) + "\n");
        std::vector<fs::path> entries;
        if (fs::exists(*user))
            for (const auto& entry : fs::directory_iterator(*user)) entries.push_back(entry.path().filename());
        EXPECT_EQ(entries, std::vector<fs::path>{"6AX7.toml"});
        EXPECT_EQ(content_of(*user / "6AX7.toml"), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "a file elsewhere";
        return;
    }
    const auto file = *user / param.written;
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), file.string());
    EXPECT_NE(out.str().find("against a data sheet of the tube before you use it"), std::string::npos) << out.str();
    const auto written = load_setup(file);
    EXPECT_EQ(written.tube, fs::path(param.written).stem().string());
}

INSTANTIATE_TEST_SUITE_P(
    cases, new_tube_cases,
    ::testing::Values(
        new_tube_case{"blank", {"--new-tube", "6BQ5"}, 0, "", "6BQ5.toml"},
        new_tube_case{"like_an_alias", {"--new-tube", "MY-ECC83", "--like", "ecc83"}, 0, "", "MY-ECC83.toml"},
        new_tube_case{"replacing_a_shipped_type", {"--new-tube", "12ax7", "--replace"}, 0, "", "12ax7.toml"},
        new_tube_case{"into_a_folder_not_made_yet", {"--new-tube", "6BQ5"}, 0, "", "6BQ5.toml", true},
        new_tube_case{"over_a_file_that_is_there",
                      {"--new-tube", "6AX7"},
                      2,
                      "USER/6AX7.toml: is there already; it was left as it is"},
        new_tube_case{"a_name_of_a_users_other_file", {"--new-tube", "6ax7", "--replace"}, 2, users_other_file_error},
        new_tube_case{"a_shipped_name",
                      {"--new-tube", "12AX7", "--like", "12AX7"},
                      2,
                      "12AX7 is a type shipped in SHIPPED/12AX7.toml; a type of your own takes its place only when "
                      "that is asked for (--replace)"},
        new_tube_case{"a_shipped_alias_even_with_replace",
                      {"--new-tube", "ECC83", "--replace"},
                      2,
                      "ECC83 is an alias of the type 12AX7 shipped in SHIPPED/12AX7.toml; a type of your own takes "
                      "the place of a shipped one by its name, not by an alias"},
        new_tube_case{"a_name_that_is_not_plain",
                      {"--new-tube", "../12AX7"},
                      2,
                      "the name \"../12AX7\" is not plain: a tube's names use only the letters A to Z, the digits "
                      "and . _ + -"},
        new_tube_case{"like_an_unknown_type",
                      {"--new-tube", "MINE", "--like", "6Q7"},
                      2,
                      "no tube \"6Q7\" in the library; no close match"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(new_tube, a_copy_keeps_the_pins_roles_and_facts_but_not_the_sources_aliases_and_notes) {
    ASSERT_EQ(run({"--new-tube", "MINE", "--like", "ECC83"}), 0) << err.str();
    auto expected = shipped_type();
    expected.tube = "MINE";
    expected.aliases.reset();
    expected.sources.reset();
    expected.notes.reset();
    EXPECT_EQ(load_setup(*user / "MINE.toml"), expected);
}

TEST_F(new_tube, the_new_type_is_then_checked_and_listed_as_the_users) {
    ASSERT_EQ(run({"--new-tube", "MINE", "--like", "12AX7"}), 0) << err.str();
    ASSERT_EQ(run({"--new-tube", "12AX7", "--replace"}), 0) << err.str();
    out.str("");
    EXPECT_EQ(run({"--check", "mine", "12AX7"}), 0);
    EXPECT_EQ(out.str(), "mine: ok\n12AX7: ok\n");
    out.str("");
    EXPECT_EQ(run({"--tubes"}), 0);
    EXPECT_EQ(out.str(),
              "12AX7  -  -      -              (user file, in place of the shipped one)\n"
              "6AX7   -  -      -              (user file)\n"
              "MINE   -  noval  12.6 V 0.15 A  (user file)\n");
}

TEST_F(new_tube, without_a_user_folder_nothing_is_written) {
    user.reset();
    EXPECT_EQ(run({"--new-tube", "MINE"}), 2);
    EXPECT_EQ(err.str(),
              "vorlix: error: there is no folder for tube files of your own: the environment names no home (HOME, "
              "XDG_DATA_HOME or APPDATA)\n");
}

}  // namespace
}  // namespace vorlix::testing
