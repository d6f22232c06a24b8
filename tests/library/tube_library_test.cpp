#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "vorlix/installed_tubes.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/user_tubes_folder.hpp"

namespace vorlix {
namespace {

namespace fs = std::filesystem;

std::string tube_file(const std::string& name, const std::string& aliases, const std::string& pin_1 = "HV1") {
    return "tube = \"" + name + "\"\naliases = [" + aliases + "]\nbase = \"UX4\"\nheater_volts = 2.5\n" +
           "[pins]\n1 = \"" + pin_1 + "\"\n";
}

// A shipped folder and a user folder of their own for each test.
class tube_library_test : public ::testing::Test {
protected:
    fs::path shipped, user;

    tube_library_test() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = fs::temp_directory_path() / ("vorlix-library-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        shipped = root_ / "shipped";
        user = root_ / "user";
        fs::create_directories(shipped);
        write(shipped, "12AX7", "\"ECC83\", \"7025\"");
        write(shipped, "12AX7-6V3", "\"ECC83-6V3\"");
        write(shipped, "6SN7", "\"6SN7GT\"");
        write(shipped, "EL34", "\"6CA7\"");
    }
    ~tube_library_test() override { fs::remove_all(root_); }

    static void write(const fs::path& folder, const std::string& name, const std::string& aliases,
                      const std::string& pin_1 = "HV1") {
        fs::create_directories(folder);
        std::ofstream(folder / (name + ".toml"), std::ios::binary) << tube_file(name, aliases, pin_1);
    }

    std::string load_error() {
        try {
            tube_library library(shipped, user);
        } catch (const setup_error& error) {
            return error.what();
        }
        return "loaded";
    }

private:
    fs::path root_;
};

std::vector<std::string> names(const std::vector<const library_tube*>& tubes) {
    std::vector<std::string> names;
    for (const auto* tube : tubes) names.push_back(*tube->setup.tube);
    return names;
}

TEST_F(tube_library_test, finds_a_type_by_name_or_alias_in_any_letter_case) {
    const tube_library library(shipped, user);
    for (const char* name : {"12AX7", "12ax7", "ecc83", "7025"}) {
        const auto* tube = library.find(name);
        ASSERT_NE(tube, nullptr) << name;
        EXPECT_EQ(tube->setup.tube, "12AX7");
        EXPECT_EQ(tube->file, shipped / "12AX7.toml");
        EXPECT_FALSE(tube->user_file);
    }
    EXPECT_EQ(library.at("6ca7").setup.tube, "EL34");
    EXPECT_EQ(library.find("12AX"), nullptr);
    EXPECT_EQ(library.find(""), nullptr);
}

TEST_F(tube_library_test, lists_in_name_order_and_filters_on_names_and_aliases) {
    const tube_library library(shipped, user);
    EXPECT_EQ(names(library.list()), (std::vector<std::string>{"12AX7", "12AX7-6V3", "6SN7", "EL34"}));
    EXPECT_EQ(names(library.list("ax7")), (std::vector<std::string>{"12AX7", "12AX7-6V3"}));
    EXPECT_EQ(names(library.list("ecc")), (std::vector<std::string>{"12AX7", "12AX7-6V3"}));
    EXPECT_EQ(names(library.list("CA7")), (std::vector<std::string>{"EL34"}));
    EXPECT_EQ(names(library.list("KT88")), std::vector<std::string>{});
}

TEST_F(tube_library_test, a_miss_names_only_types_of_the_same_family) {
    const tube_library library(shipped, user);
    struct miss {
        const char* name;
        const char* text;
    };
    for (const auto& [name, text] : {
             miss{"6sn", "no tube \"6sn\" in the library; did you mean 6SN7 (UX4)?"},
             miss{"6SN7GTB", "no tube \"6SN7GTB\" in the library; did you mean 6SN7GT (UX4)?"},
             miss{"12ax7-6v4", "no tube \"12ax7-6v4\" in the library; did you mean 12AX7-6V3 (UX4) or 12AX7 (UX4)?"},
             miss{"EL34B", "no tube \"EL34B\" in the library; did you mean EL34 (UX4)?"},
             // One letter off, and another tube.
             miss{"12AX8", "no tube \"12AX8\" in the library; no close match"},
             miss{"12XA7", "no tube \"12XA7\" in the library; no close match"},
             miss{"ECC38", "no tube \"ECC38\" in the library; no close match"},
             miss{"el43", "no tube \"el43\" in the library; no close match"},
             miss{"6", "no tube \"6\" in the library; no close match"},
             miss{"300B", "no tube \"300B\" in the library; no close match"},
         }) {
        try {
            library.at(name);
            ADD_FAILURE() << name << " found";
        } catch (const unknown_tube& error) {
            EXPECT_EQ(error.what(), std::string(text));
        }
    }
}

// The shipped library, where a near name is often another kind of tube.
TEST(shipped_library, suggests_the_same_family_with_base_and_description) {
    const tube_library library(VORLIX_TUBES_DIR, std::nullopt);
    struct miss {
        const char* name;
        const char* suggestion;
    };
    for (const auto& [name, suggestion] : {
             miss{"6L6", "did you mean 6L6GC (octal, beam power tube, glass, 30 W plate)?"},
             miss{"6V6", "did you mean 6V6GT (octal, beam power tube, glass)?"},
             miss{"6CG", "did you mean 6CG7 (noval, medium-mu double triode)?"},
             miss{"ECL82",
                  "did you mean ECL82-triode (noval, triode section of ECL82 triode-pentode) or ECL82-pentode "
                  "(noval, pentode section of ECL82 triode-pentode)?"},
             miss{"5Y3GB", "did you mean 5Y3GT (octal, full-wave rectifier, directly heated, 5 V 2 A filament)?"},
             // An EL34 by another name, not in the library as one.
             miss{"6CA7", "no close match"},
             // Not the EL84 that 6BQ5 is.
             miss{"6AQ5", "no close match"},
             miss{"12AY7", "no close match"},
         }) {
        EXPECT_EQ(library.suggestion_text(name), suggestion) << name;
    }
    EXPECT_EQ(library.nearest_name("6l6"), "6L6GC");
    EXPECT_EQ(library.nearest_name("6CA7"), std::nullopt);
}

TEST_F(tube_library_test, a_user_file_adds_a_type_or_replaces_a_shipped_one_of_its_name) {
    write(user, "KT88", "\"6550A\"");
    write(user, "12ax7", "\"MY12AX7\"", "HV2");
    const tube_library library(shipped, user);
    const auto* added = library.find("6550a");
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(added->user_file);
    EXPECT_FALSE(added->replaces_shipped);
    const auto& replaced = library.at("12AX7");
    EXPECT_EQ(replaced.file, user / "12ax7.toml");
    EXPECT_TRUE(replaced.user_file);
    EXPECT_TRUE(replaced.replaces_shipped);
    EXPECT_EQ(replaced.setup.pins[0], source::hv2);
    EXPECT_EQ(library.find("ECC83"), nullptr) << "the shipped file's aliases went with it";
    EXPECT_EQ(&library.at("my12ax7"), &replaced);
    EXPECT_EQ(names(library.list()), (std::vector<std::string>{"12ax7", "12AX7-6V3", "6SN7", "EL34", "KT88"}));
}

TEST_F(tube_library_test, a_shipped_name_that_two_types_answer_to_stops_the_library_with_both_files) {
    EXPECT_EQ(load_error(), "loaded") << "a missing user folder adds nothing";
    write(shipped, "6SN7GT", "");
    EXPECT_EQ(load_error(), (shipped / "6SN7GT.toml").string() +
                                ": the name 6SN7GT is already an alias of the type 6SN7 in " +
                                (shipped / "6SN7.toml").string());
}

TEST_F(tube_library_test, a_bad_shipped_file_or_a_missing_shipped_folder_stops_the_library) {
    std::ofstream(shipped / "nameless.toml") << "[pins]\n1 = \"HV1\"\n";
    EXPECT_EQ(load_error(), (shipped / "nameless.toml").string() + ": a tube file names its type: tube = \"...\"");
    fs::remove(shipped / "nameless.toml");
    write(shipped, "12AX7 ", "");
    EXPECT_EQ(load_error(), (shipped / "12AX7 .toml").string() +
                                ": the name \"12AX7 \" is not plain: a tube's names use only the letters A to Z, "
                                "the digits and . _ + -");
    fs::remove(shipped / "12AX7 .toml");
    std::ofstream(shipped / "notes.txt") << "not a tube file\n";
    EXPECT_EQ(load_error(), "loaded") << "only .toml files are tube files";
    fs::remove_all(shipped);
    EXPECT_EQ(load_error().rfind(shipped.string() + ": could not read the tube folder: ", 0), 0u);
}

// A user file the library cannot use, made in the user folder by make;
// refused: the names it stands for, which no longer find any type.
struct unusable_case {
    const char* what;
    const char* file;  // in the user folder
    std::function<void(const fs::path& file)> make;
    std::vector<std::string> refused;
    std::string reason;  // after the file's path
};

std::function<void(const fs::path&)> text(const std::string& content) {
    return [content](const fs::path& file) { std::ofstream(file, std::ios::binary) << content; };
}

// Windows has no named pipes among a folder's files.
void make_fifo(const fs::path& file) {
#ifdef _WIN32
    GTEST_SKIP() << "no FIFO can be made at " << file.string();
#else
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
#endif
}

// Windows lets only a privileged or developer-mode user make one.
void make_symlink(const fs::path& target, const fs::path& link) {
    std::error_code error;
    fs::create_symlink(target, link, error);
#ifdef _WIN32
    if (error) GTEST_SKIP() << "no symbolic link can be made at " << link.string() << ": " << error.message();
#else
    ASSERT_FALSE(error) << error.message();
#endif
}

class unusable_user_file : public tube_library_test, public ::testing::WithParamInterface<unusable_case> {};

TEST_P(unusable_user_file, is_skipped_naming_it_and_its_names_are_refused_while_the_rest_works) {
    const auto& param = GetParam();
    write(user, "KT88", "\"6550A\"");
    const auto file = user / param.file;
    param.make(file);
    if (IsSkipped()) return;
    if (std::string(param.what) == "unreadable" && std::ifstream(file).good()) {
        // Windows takes the bits for the read-only attribute, which keeps the file from being removed.
        fs::permissions(file, fs::perms::owner_all);
        GTEST_SKIP() << "the permission bits do not hold this user back";
    }
    const tube_library library(shipped, user);

    ASSERT_EQ(library.skipped().size(), 1u);
    EXPECT_EQ(library.skipped()[0].file, file);
    EXPECT_EQ(library.skipped()[0].reason.rfind(file.string() + param.reason, 0), 0u) << library.skipped()[0].reason;
    for (const auto& name : param.refused) {
        EXPECT_EQ(library.find(name), nullptr) << name;
        try {
            library.at(name);
            ADD_FAILURE() << name << " found";
        } catch (const refused_tube& refused) {
            EXPECT_EQ(refused.file(), file);
            EXPECT_EQ(
                std::string(refused.what()),
                "tube \"" + name + "\" refused: the user's file for it cannot be used: " + library.skipped()[0].reason);
        }
    }
    for (const char* name : {"6SN7", "6SN7GT", "12AX7-6V3", "KT88", "6550A"}) {
        if (std::find(param.refused.begin(), param.refused.end(), name) != param.refused.end()) continue;
        EXPECT_NE(library.find(name), nullptr) << name;
    }
}

const std::string valid_body = "base = \"UX4\"\n[pins]\n1 = \"HV1\"\n";

INSTANTIATE_TEST_SUITE_P(
    faults, unusable_user_file,
    ::testing::Values(
        unusable_case{"malformed",
                      "12AX7.toml",
                      text("tube = \"12AX7\"\n[pins]\n1 = \"HV3\"\n"),
                      {"12AX7", "ecc83", "7025"},
                      ":3:5: unknown source name \"HV3\""},
        unusable_case{"not_toml", "EL34.toml", text("tube = \n"), {"EL34", "6CA7"}, ":"},
        unusable_case{
            "nameless", "EL34.toml", text("[pins]\n1 = \"HV1\"\n"), {"EL34", "6CA7"}, ": a tube file names its type"},
        unusable_case{"fifo", "EL34.toml", make_fifo, {"EL34"}, ": not a regular file"},
        unusable_case{"dangling_symlink",
                      "EL34.toml",
                      [](const fs::path& file) { make_symlink(file.parent_path() / "gone.toml", file); },
                      {"EL34"},
                      ": could not read the setup file: No such file or directory"},
        unusable_case{"symlink_loop",
                      "EL34.toml",
                      [](const fs::path& file) { make_symlink(file, file); },
                      {"EL34"},
                      ": could not read the setup file: "},
        unusable_case{"directory",
                      "EL34.toml",
                      [](const fs::path& file) { fs::create_directory(file); },
                      {"EL34"},
                      ": is a directory, not a setup file"},
        unusable_case{"unreadable",
                      "EL34.toml",
                      [](const fs::path& file) {
                          std::ofstream(file) << "tube = \"EL34\"\n[pins]\n";
                          fs::permissions(file, fs::perms::none);
                      },
                      {"EL34", "6CA7"},
                      ": could not read the setup file: Permission denied"},
        unusable_case{"too_large",
                      "EL34.toml",
                      text("tube = \"EL34\"\n[pins]\n" + std::string(64 * 1024, '#')),
                      {"EL34"},
                      ": too large for a setup file"},
        unusable_case{"alias_of_a_shipped_name",
                      "MINE.toml",
                      text("tube = \"MINE\"\naliases = [\"12ax7\"]\n" + valid_body),
                      {"MINE", "12AX7", "ECC83"},
                      ": the name 12ax7 is already the type 12AX7 in "},
        unusable_case{"name_of_a_shipped_alias",
                      "ECC83.toml",
                      text("tube = \"ECC83\"\n" + valid_body),
                      {"ECC83", "12AX7", "7025"},
                      ": the name ECC83 is already an alias of the type 12AX7 in "},
        unusable_case{"alias_of_another_user_type",
                      "MINE.toml",
                      text("tube = \"MINE\"\naliases = [\"6550A\"]\n" + valid_body),
                      {"MINE", "6550A", "KT88"},
                      ": the name 6550A is already an alias of the type KT88 in "},
        unusable_case{"full_width_letters",
                      "MINE.toml",
                      text("tube = \"\xEF\xBC\xA5\xEF\xBC\xAC"
                           "34\"\n" +
                           valid_body),
                      {"EL34", "6CA7", "MINE"},
                      ": the name \"\xEF\xBC\xA5\xEF\xBC\xAC"
                      "34\" is not plain"},
        unusable_case{"look_alike_letters",
                      "mine.toml",
                      text("tube = \"12\xD0\x90\xD0\xA5"
                           "7\"\n" +
                           valid_body),
                      {"12AX7",
                       "12\xD0\x90\xD0\xA5"
                       "7",
                       "ECC83"},
                      ": the name \"12\xD0\x90\xD0\xA5"
                      "7\" is not plain"},
        unusable_case{"a_blank",
                      "MINE.toml",
                      text("tube = \"MINE\"\naliases = [\"7025 \"]\n" + valid_body),
                      {"MINE", "7025", "12AX7"},
                      ": the name \"7025 \" is not plain"},
        unusable_case{"a_slash",
                      "MINE.toml",
                      text("tube = \"EL34/6CA7\"\n" + valid_body),
                      {"MINE", "EL34/6CA7"},
                      ": the name \"EL34/6CA7\" is not plain"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(tube_library_test, a_user_file_refused_in_place_of_a_shipped_type_keeps_neither) {
    // Two user files for one type: which the user meant is not known.
    write(user, "12AX7", "");
    std::ofstream(user / "my-12ax7.toml") << tube_file("12ax7", "\"MY12AX7\"");
    const tube_library library(shipped, user);
    ASSERT_EQ(library.skipped().size(), 1u);
    EXPECT_EQ(library.skipped()[0].file, user / "my-12ax7.toml");
    EXPECT_THROW(library.at("12AX7"), refused_tube);
    EXPECT_THROW(library.at("MY12AX7"), refused_tube);
    EXPECT_EQ(names(library.list()), (std::vector<std::string>{"12AX7-6V3", "6SN7", "EL34"}));
}

TEST(user_tubes_folder, follows_the_data_home_of_each_platform) {
    using environment = std::map<std::string, std::string>;
    const auto lookup = [](const environment& values) {
        return [values](std::string_view name) -> std::optional<fs::path> {
            const auto found = values.find(std::string(name));
            if (found == values.end()) return std::nullopt;
            return fs::path(found->second);
        };
    };
#ifndef _WIN32
    // What counts as an absolute path is the host's: the POSIX rule runs only there.
    EXPECT_EQ(posix_user_tubes_folder(lookup({{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}})),
              fs::path("/data/vorlix/tubes"));
    EXPECT_EQ(posix_user_tubes_folder(lookup({{"HOME", "/home/u"}})), fs::path("/home/u/.local/share/vorlix/tubes"));
    EXPECT_EQ(posix_user_tubes_folder(lookup({{"XDG_DATA_HOME", "data"}, {"HOME", "/home/u"}})),
              fs::path("/home/u/.local/share/vorlix/tubes"))
        << "a relative data home is ignored";
    EXPECT_EQ(posix_user_tubes_folder(lookup({})), std::nullopt);
#endif
    EXPECT_EQ(windows_user_tubes_folder(lookup({{"APPDATA", "C:/Users/u/AppData/Roaming"}, {"HOME", "/home/u"}})),
              fs::path("C:/Users/u/AppData/Roaming") / "vorlix" / "tubes");
    EXPECT_EQ(windows_user_tubes_folder(lookup({{"HOME", "/home/u"}})), std::nullopt);
}

// The Windows layouts and the build tree have tubes/ beside the program, a
// POSIX installation has it in share/vorlix.
TEST(installed_tubes, are_looked_for_beside_the_program_then_in_its_share_folder) {
    EXPECT_EQ(shipped_tube_folder_candidates(fs::path("/usr/bin/vorlix")),
              (std::vector<fs::path>{fs::path("/usr/bin") / "tubes", fs::path("/usr/share/vorlix/tubes")}));
    EXPECT_EQ(shipped_tube_folder_candidates(fs::path("C:/Programs/vorlix/vorlix.exe")).front(),
              fs::path("C:/Programs/vorlix") / "tubes");
    EXPECT_EQ(running_program_path().stem(), fs::path("vorlix_library_tests"));
}

}  // namespace
}  // namespace vorlix
