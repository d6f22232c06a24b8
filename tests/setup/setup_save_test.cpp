// Saving a setup replaces the old file whole or not at all: a write that
// fails leaves it as it was, and a symbolic link or the file's mode is not
// lost on the way.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "vorlix/tube_setup.hpp"
#ifdef _WIN32
#include "vorlix/windows_api.hpp"
#else
#include <sys/stat.h>

#include "file_size_limit.hpp"
#endif

namespace vorlix {
namespace {

namespace fs = std::filesystem;

std::string content_of(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> entries_of(const fs::path& dir) {
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(dir)) entries.push_back(entry.path().filename());
    std::sort(entries.begin(), entries.end());
    return entries;
}

tube_setup setup_of(const std::string& tube, source pin_1) {
    tube_setup setup;
    setup.tube = tube;
    setup.pins[0] = pin_1;
    return setup;
}

class setup_save_test : public ::testing::Test {
protected:
    fs::path dir;

    setup_save_test() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / ("vorlix-save-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~setup_save_test() override { fs::remove_all(dir); }
};

TEST_F(setup_save_test, a_save_leaves_only_the_file_behind) {
    const auto file = dir / "EL34.toml";
    save_setup(file, setup_of("EL34", source::hv1));
    save_setup(file, setup_of("EL34", source::gnd));
    EXPECT_EQ(load_setup(file), setup_of("EL34", source::gnd));
    EXPECT_EQ(entries_of(dir), std::vector<fs::path>{"EL34.toml"});
}

TEST_F(setup_save_test, a_new_file_is_made_whole_and_never_in_place_of_one_that_is_there) {
    const auto file = dir / "MINE.toml";
    create_setup_file(file, format_setup(setup_of("MINE", source::hv1)));
    EXPECT_EQ(load_setup(file), setup_of("MINE", source::hv1));
    EXPECT_EQ(entries_of(dir), std::vector<fs::path>{"MINE.toml"});

    // A file, or a link to nothing yet, keeps its place.
    std::vector<fs::path> taken{file};
#ifndef _WIN32
    fs::create_symlink("elsewhere.toml", dir / "LINK.toml");
    taken.push_back(dir / "LINK.toml");
#endif
    const auto before = entries_of(dir);
    for (const auto& there : taken) {
        try {
            create_setup_file(there, "tube = \"OTHER\"\n[pins]\n");
            ADD_FAILURE() << "no error for " << there;
        } catch (const setup_error& error) {
            EXPECT_EQ(error.what(), there.string() + ": is there already; it was left as it is");
            EXPECT_EQ(error.code(), std::errc::file_exists);
        }
    }
    EXPECT_EQ(load_setup(file), setup_of("MINE", source::hv1));
    EXPECT_EQ(entries_of(dir), before) << "a temporary file is left, or the link's target was made";
}

// Read-only is the user's word that the file stays.
TEST_F(setup_save_test, a_read_only_file_is_not_replaced) {
#ifndef _WIN32
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
#endif
    const auto file = dir / "EL34.toml";
    save_setup(file, setup_of("EL34", source::hv1));
    const auto old = content_of(file);
    fs::permissions(file, fs::perms::owner_read);
    try {
        save_setup(file, setup_of("EL34", source::gnd));
        ADD_FAILURE() << "no error";
    } catch (const setup_error& error) {
        EXPECT_EQ(error.what(), file.string() + ": could not write the setup file: " + std::strerror(EACCES) +
                                    "; the file on disk is unchanged");
    }
    fs::permissions(file, fs::perms::owner_all);
    EXPECT_EQ(content_of(file), old);
    EXPECT_EQ(entries_of(dir), std::vector<fs::path>{"EL34.toml"});
}

#ifdef _WIN32
// A program that holds the old file open without letting it be deleted
// keeps it from being replaced: the save fails at its last step.
TEST_F(setup_save_test, a_file_held_open_elsewhere_is_left_whole) {
    const auto file = dir / "EL34.toml";
    save_setup(file, setup_of("EL34", source::hv1));
    const auto old = content_of(file);
    {
        std::ifstream held(file, std::ios::binary);
        ASSERT_TRUE(held.is_open());
        try {
            save_setup(file, setup_of("EL34", source::gnd));
            ADD_FAILURE() << "no error";
        } catch (const setup_error& error) {
            const std::string text = error.what();
            EXPECT_EQ(text.rfind(file.string() + ": could not write the setup file: ", 0), 0u) << text;
            EXPECT_NE(text.find("; the file on disk is unchanged"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(content_of(file), old);
    EXPECT_EQ(entries_of(dir), std::vector<fs::path>{"EL34.toml"}) << "the temporary file is left";
}

// Windows has attributes in place of a mode: a hidden file stays hidden.
TEST_F(setup_save_test, a_hidden_file_stays_hidden) {
    const auto file = dir / "EL34.toml";
    save_setup(file, setup_of("EL34", source::hv1));
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u) << "the folder keeps no attributes";
    save_setup(file, setup_of("EL34", source::gnd));
    EXPECT_EQ(load_setup(file), setup_of("EL34", source::gnd));
    EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(entries_of(dir), std::vector<fs::path>{"EL34.toml"});
}
#endif

#ifndef _WIN32
TEST_F(setup_save_test, a_write_that_fails_leaves_the_old_file_whole_and_says_so) {
    const auto file = dir / "EL34.toml";
    save_setup(file, setup_of("EL34", source::hv1));
    const auto old = content_of(file);
    try {
        testing::file_size_limit full_disk(16);
        save_setup(file, setup_of("EL34", source::gnd));
        ADD_FAILURE() << "no error";
    } catch (const setup_error& error) {
        EXPECT_EQ(error.what(), file.string() + ": could not write the setup file: " + std::strerror(EFBIG) +
                                    "; the file on disk is unchanged");
        EXPECT_EQ(error.code(), std::errc::file_too_large);
    }
    EXPECT_EQ(content_of(file), old);
    EXPECT_EQ(entries_of(dir), std::vector<fs::path>{"EL34.toml"}) << "the temporary file is left";
}

TEST_F(setup_save_test, the_old_files_mode_is_kept_and_a_new_one_gets_the_usual_mode) {
    const auto file = dir / "private.toml";
    save_setup(file, setup_of("T1", source::hv1));
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    save_setup(file, setup_of("T1", source::gnd));
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const mode_t mask = ::umask(022);
    ::umask(mask);
    const auto fresh = dir / "new.toml";
    save_setup(fresh, setup_of("T1", source::hv1));
    EXPECT_EQ(static_cast<mode_t>(fs::status(fresh).permissions()), 0666 & ~mask);
}

TEST_F(setup_save_test, a_symbolic_link_is_written_through_to_its_target) {
    fs::create_directories(dir / "library");
    const auto target = dir / "library" / "EL34.toml";
    save_setup(target, setup_of("EL34", source::hv1));
    const auto link = dir / "EL34.toml";
    fs::create_symlink(fs::path("library") / "EL34.toml", link);
    save_setup(link, setup_of("EL34", source::gnd));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(load_setup(target), setup_of("EL34", source::gnd));

    // A link whose target is not there yet makes it.
    const auto dangling = dir / "6V6.toml";
    fs::create_symlink(fs::path("library") / "6V6.toml", dangling);
    save_setup(dangling, setup_of("6V6", source::hv2));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_EQ(load_setup(dir / "library" / "6V6.toml"), setup_of("6V6", source::hv2));
}
#endif

}  // namespace
}  // namespace vorlix
