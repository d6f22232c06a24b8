#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "vorlix/tube_catalogue.hpp"
#include "vorlix/tube_index_file.hpp"

namespace vorlix {
namespace {

namespace fs = std::filesystem;

std::string tube_text(const std::string& name, const std::string& aliases, const std::string& pin_1 = "HV1") {
    return "tube = \"" + name + "\"\naliases = [" + aliases + "]\nbase = \"UX4\"\nheater_volts = 2.5\n" +
           "[pins]\n1 = \"" + pin_1 + "\"\n";
}

void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// What a lookup gives, as one text: the type's file and origin and its
// first pin, or the kind of error and its text.
std::string outcome(const std::function<library_tube()>& look_up) {
    try {
        const auto tube = look_up();
        return tube.file.filename().string() + (tube.user_file ? " user" : " shipped") +
               (tube.replaces_shipped ? " replacing" : "") + " pin 1 " +
               std::string(command_line_name(tube.setup.pins[0]));
    } catch (const refused_tube& error) {
        return std::string("refused: ") + error.what();
    } catch (const unknown_tube& error) {
        return std::string("unknown: ") + error.what();
    } catch (const setup_error& error) {
        return std::string("error: ") + error.what();
    }
}

class tube_catalogue_test : public ::testing::Test {
protected:
    fs::path root, shipped, user, index;

    tube_catalogue_test() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("vorlix-catalogue-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        shipped = root / "shipped";
        user = root / "user";
        index = root / "cache" / "vorlix" / "tube-index";
        fs::create_directories(shipped);
        fs::create_directories(user);
        write(shipped / "12AX7.toml", tube_text("12AX7", "\"ECC83\""));
        write(shipped / "EL34.toml", tube_text("EL34", "\"6CA7\""));
        write(shipped / "6SN7.toml", tube_text("6SN7", ""));
        write(user / "MINE.toml", tube_text("MINE", "\"MY-OWN\"", "GND"));
    }
    ~tube_catalogue_test() override { fs::remove_all(root); }

    tube_folders folders() const { return {shipped, user, index}; }
    std::string found(const std::string& name) const {
        return outcome([&] { return tube_catalogue(folders()).find(name); });
    }
    std::string whole(const std::string& name) const {
        return outcome([&] { return tube_library(shipped, user).at(name); });
    }
    // Changed in place with a text of the same size, a second later on the
    // file's clock.
    static void rewrite_same_size(const fs::path& file, const std::string& text) {
        const auto before = fs::last_write_time(file);
        ASSERT_EQ(fs::file_size(file), text.size());
        write(file, text);
        fs::last_write_time(file, before + std::chrono::seconds(1));
    }
};

TEST_F(tube_catalogue_test, the_index_made_at_the_first_lookup_answers_as_the_whole_library) {
    EXPECT_EQ(found("ecc83"), "12AX7.toml shipped pin 1 HV1");
    ASSERT_TRUE(fs::exists(index));
    for (const char* name : {"12AX7", "ecc83", "6ca7", "6SN7", "mine", "MY-OWN", "6SN8"}) {
        EXPECT_EQ(found(name), whole(name)) << name;
    }
}

TEST_F(tube_catalogue_test, with_a_fresh_index_a_lookup_parses_no_tube_file) {
    found("EL34");
    // Broken behind the index's back: the same size and modification time.
    const auto text = tube_text("6SN7", "");
    const auto when = fs::last_write_time(shipped / "6SN7.toml");
    write(shipped / "6SN7.toml", std::string(text.size() - 1, '=') + "\n");
    fs::last_write_time(shipped / "6SN7.toml", when);
    EXPECT_EQ(found("el34"), "EL34.toml shipped pin 1 HV1");

    // Its time changed, the whole library is read, and finds the fault.
    fs::last_write_time(shipped / "6SN7.toml", when + std::chrono::seconds(1));
    EXPECT_EQ(found("el34").rfind("error: " + (shipped / "6SN7.toml").string(), 0), 0u) << found("el34");
}

TEST_F(tube_catalogue_test, every_change_to_the_folders_since_the_index_was_made_is_seen) {
    struct change {
        const char* what;
        std::function<void()> make;
        const char* name;
    };
    const std::vector<change> changes{
        {"a shipped file changed, its size kept",
         [&] { rewrite_same_size(shipped / "EL34.toml", tube_text("EL34", "\"6CA7\"", "GND")); }, "EL34"},
        {"a user file in place of a shipped type", [&] { write(user / "el34.toml", tube_text("EL34", "", "GND")); },
         "6CA7"},
        {"a user file removed", [&] { fs::remove(user / "MINE.toml"); }, "MY-OWN"},
        {"a user file added", [&] { write(user / "NEW.toml", tube_text("NEW", "")); }, "new"},
        {"an alias moved to another type",
         [&] {
             write(shipped / "12AX7.toml", tube_text("12AX7", ""));
             write(shipped / "6SN7.toml", tube_text("6SN7", "\"ECC83\""));
         },
         "ECC83"},
        {"a user file that cannot be used", [&] { write(user / "12ax7.toml", "tube = \"12AX7\"\n[pins\n"); }, "12ax7"},
        {"the user folder gone", [&] { fs::remove_all(user); }, "MINE"},
    };
    for (const auto& c : changes) {
        fs::remove(index);
        const auto before = found(c.name);
        ASSERT_TRUE(fs::exists(index)) << c.what;
        c.make();
        EXPECT_NE(whole(c.name), before) << c.what << ": the change must matter to the lookup";
        EXPECT_EQ(found(c.name), whole(c.name)) << c.what;
        EXPECT_EQ(found(c.name), whole(c.name)) << c.what << ", asked again";
        // The next case starts from the fixture's folders.
        fs::remove_all(user);
        fs::create_directories(user);
        write(user / "MINE.toml", tube_text("MINE", "\"MY-OWN\"", "GND"));
        write(shipped / "12AX7.toml", tube_text("12AX7", "\"ECC83\""));
        write(shipped / "EL34.toml", tube_text("EL34", "\"6CA7\""));
        write(shipped / "6SN7.toml", tube_text("6SN7", ""));
    }
}

TEST_F(tube_catalogue_test, an_index_that_is_no_index_or_cannot_be_kept_costs_only_speed) {
    fs::create_directories(index.parent_path());
    for (const std::string text : {"garbage\n", "vorlix tube index 1\nshipped\t/x\n", ""}) {
        write(index, text);
        EXPECT_EQ(found("6ca7"), "EL34.toml shipped pin 1 HV1") << text;
        std::ifstream in(index);
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "vorlix tube index 1") << "made anew over " << text;
    }
    fs::remove_all(index.parent_path());
    write(index.parent_path(), "a file where the folder would be");
    EXPECT_EQ(found("mine"), "MINE.toml user pin 1 GND");
}

// Every shipped type, first from the whole library, then as the index
// kept it: the same setup to the last figure and role.
TEST(tube_catalogue_index, gives_every_shipped_type_as_its_file_reads) {
    const auto root = fs::temp_directory_path() / ("vorlix-catalogue-shipped-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const tube_folders folders{VORLIX_TUBES_DIR, root / "user", root / "tube-index"};
    const tube_library library(folders.shipped, folders.user);
    ASSERT_FALSE(library.list().empty());
    for (const auto* type : library.list()) {
        const auto& name = *type->setup.tube;
        for (const char* asked : {"first", "again"}) {
            const auto found = tube_catalogue(folders).find(name);
            EXPECT_EQ(found.setup, type->setup) << name << ", " << asked;
            EXPECT_EQ(found.file, type->file) << name << ", " << asked;
            EXPECT_FALSE(found.user_file) << name;
        }
    }
    EXPECT_TRUE(fs::exists(folders.index.value()));
    fs::remove_all(root);
}

TEST(tube_index_file, is_in_the_user_s_cache_folder) {
    const auto from = [](std::map<std::string, std::string> values) {
        return [values](std::string_view name) -> std::optional<fs::path> {
            const auto found = values.find(std::string(name));
            if (found == values.end()) return std::nullopt;
            return fs::path(found->second);
        };
    };
#ifndef _WIN32
    // A path from the root is absolute only where there are no drives.
    EXPECT_EQ(posix_tube_index_file(from({{"XDG_CACHE_HOME", "/c"}, {"HOME", "/h"}})),
              fs::path("/c") / "vorlix" / "tube-index");
    EXPECT_EQ(posix_tube_index_file(from({{"XDG_CACHE_HOME", "c"}, {"HOME", "/h"}})),
              fs::path("/h") / ".cache" / "vorlix" / "tube-index")
        << "a relative XDG_CACHE_HOME counts for nothing";
    EXPECT_EQ(posix_tube_index_file(from({})), std::nullopt);
#endif
    EXPECT_EQ(windows_tube_index_file(from({{"LOCALAPPDATA", "C:/L"}, {"APPDATA", "C:/A"}})),
              fs::path("C:/L") / "vorlix" / "tube-index");
    EXPECT_EQ(windows_tube_index_file(from({{"APPDATA", "C:/A"}})), std::nullopt);
}

}  // namespace
}  // namespace vorlix
