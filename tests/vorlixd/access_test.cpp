#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "access.hpp"

namespace vorlixd {
namespace {

namespace fs = std::filesystem;

TEST(Access, TokensMatchOnlyWhenEqual) {
    EXPECT_TRUE(token_matches("abc", "abc"));
    for (const char* given : {"", "ab", "abcd", "abd", "ABC", "abc\n"})
        EXPECT_FALSE(token_matches("abc", given)) << given;
}

class TokenFile : public ::testing::Test {
protected:
    fs::path file = fs::path(::testing::TempDir()) / "vorlixd_token_test";
    void write(const std::string& text, fs::perms perms) {
        std::ofstream(file, std::ios::binary) << text;
        fs::permissions(file, perms);
    }
    void TearDown() override { fs::remove(file); }
};

TEST_F(TokenFile, TheFirstLineWithoutItsEnd) {
    write("s3cret\r\nsecond line\n", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(read_token_file(file), "s3cret");
}

#ifndef _WIN32
TEST_F(TokenFile, ReadableByOthersIsRefused) {
    write("s3cret\n", fs::perms::owner_read | fs::perms::others_read);
    EXPECT_THROW(read_token_file(file), access_error);
}
#endif

TEST_F(TokenFile, EmptyOrMissingIsRefused) {
    write("\n", fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_THROW(read_token_file(file), access_error);
    fs::remove(file);
    EXPECT_THROW(read_token_file(file), access_error);
}

}  // namespace
}  // namespace vorlixd
