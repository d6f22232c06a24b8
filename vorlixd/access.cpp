#include "access.hpp"

#include <fstream>

#include "vorlix/utf8_path.hpp"

namespace vorlixd {

namespace {

std::string first_line_token(const std::filesystem::path& file, const std::string& what) {
    std::ifstream in(file, std::ios::binary);
    std::string token;
    if (!in || !std::getline(in, token)) throw access_error("cannot read " + what + " " + vorlix::utf8_from_path(file));
    while (!token.empty() && (token.back() == '\r' || token.back() == ' ' || token.back() == '\t')) token.pop_back();
    if (token.empty()) throw access_error(what + " " + vorlix::utf8_from_path(file) + " holds no token");
    return token;
}

}  // namespace

std::string read_token_file(const std::filesystem::path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error)
        throw access_error("cannot read the token file " + vorlix::utf8_from_path(file) + ": " + error.message());
#ifndef _WIN32
    // Windows gives files no such bits; its folders' rights keep the file.
    if ((status.permissions() & std::filesystem::perms::others_read) != std::filesystem::perms::none)
        throw access_error("the token file " + vorlix::utf8_from_path(file) + " is readable by others: chmod o-r it");
#endif
    return first_line_token(file, "the token file");
}

std::optional<std::string> read_credential_token(const char* credentials_directory) {
    if (credentials_directory == nullptr || *credentials_directory == '\0') return std::nullopt;
    // No check of the bits here: systemd makes the folder readable by this
    // service's user alone, whatever the source file's mode was.
    return first_line_token(vorlix::path_from_utf8(credentials_directory) / "token", "the credential");
}

bool token_matches(std::string_view expected, std::string_view given) {
    unsigned difference = expected.size() == given.size() ? 0U : 1U;
    for (std::size_t i = 0; i < given.size(); ++i) {
        const auto theirs = static_cast<unsigned char>(given[i]);
        const auto ours = static_cast<unsigned char>(expected.empty() ? 0 : expected[i % expected.size()]);
        difference |= static_cast<unsigned>(theirs ^ ours);
    }
    return difference == 0;
}

}  // namespace vorlixd
