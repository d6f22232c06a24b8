#pragma once

// Appends lines to the log so that programs writing at once leave whole
// lines and one unbroken chain: each line is written under the lock beside
// the log, after the log's last line has been read again, and carries that
// line's SHA-256 as "prev". At rotation_size the log becomes its previous
// generation (one is kept) and the chain goes on in the new file.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "vorlix/audit/json.hpp"

namespace vorlix::audit {

class audit_log {
public:
    using warning_sink = std::function<void(const std::string& warning)>;

    static constexpr std::uintmax_t rotation_size = 10 * 1024 * 1024;
    static constexpr std::chrono::milliseconds lock_wait{1000};

    // on_disk: each line is on the disk before append returns, not only
    // written whole.
    enum class durability { written, on_disk };

    // Without a file (the environment names no place) every append fails.
    audit_log(std::optional<std::filesystem::path> file, warning_sink warn, std::uintmax_t rotate_at = rotation_size,
              durability lines = durability::written);

    // The box's work never waits on the log: a line that cannot be written
    // gives one warning, the first time, and nothing is thrown.
    void append(json_object fields) noexcept;
    // The same, throwing log_error instead.
    void append_or_throw(json_object fields);

    const std::optional<std::filesystem::path>& file() const { return file_; }

private:
    std::optional<std::filesystem::path> file_;
    warning_sink warn_;
    std::uintmax_t rotate_at_;
    durability durability_;
    bool warned_ = false;
};

// The file's last line without its line feed; nothing for a missing or
// empty file. A file that does not end in a line feed ends in a cut line,
// which is returned as it is. Throws log_error when the file cannot be read.
std::optional<std::string> last_line_of(const std::filesystem::path& file);

}  // namespace vorlix::audit
