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

class Credentials : public ::testing::Test {
protected:
    fs::path folder = fs::path(::testing::TempDir()) / "vorlixd_credentials_test";
    void SetUp() override { fs::create_directories(folder); }
    void write(const std::string& text) {
        std::ofstream(folder / "token", std::ios::binary) << text;
        // The folder is the service's own: bits that a token file may not have are no fault here.
        fs::permissions(folder / "token", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                              fs::perms::others_read);
    }
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(Credentials, TheTokenWithoutItsLineFeed) {
    write("0123456789abcdef\n");
    EXPECT_EQ(read_credential_token(folder.string().c_str()), "0123456789abcdef");
}

TEST_F(Credentials, NoFolderNamedGivesNoToken) {
    EXPECT_EQ(read_credential_token(nullptr), std::nullopt);
    EXPECT_EQ(read_credential_token(""), std::nullopt);
}

TEST_F(Credentials, AMissingOrEmptyCredentialIsRefused) {
    EXPECT_THROW(read_credential_token(folder.string().c_str()), access_error);
    write("\n");
    EXPECT_THROW(read_credential_token(folder.string().c_str()), access_error);
}

}  // namespace
}  // namespace vorlixd
