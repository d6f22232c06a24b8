#pragma once

// Who may talk to the box: the token every connection sends first, read
// from a file that other accounts cannot read.

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorlixd {

class access_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file's first line, without its line end. Throws access_error for a
// file that others may read, that cannot be read, or that holds no token.
std::string read_token_file(const std::filesystem::path& file);

// The token systemd passed as the credential "token" (LoadCredential=):
// the file "token" in the folder CREDENTIALS_DIRECTORY names. Nothing when
// the variable is unset; throws access_error when the credential cannot be
// read or holds no token.
std::optional<std::string> read_credential_token(const char* credentials_directory);

// In a time that does not depend on where the texts differ.
bool token_matches(std::string_view expected, std::string_view given);

}  // namespace vorlixd
