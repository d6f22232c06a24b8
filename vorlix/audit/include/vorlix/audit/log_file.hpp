#pragma once

// The platform's part of an append: an advisory lock on a file of its own
// and a write of one whole line at the end of the log.

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string_view>

namespace vorlix::audit {

// Why a line could not be written; the text names the file.
class log_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds an exclusive lock on the file (made if missing) while it lives.
// Throws log_error when the file cannot be opened or the lock is not had
// within the wait.
class file_lock {
public:
    file_lock(const std::filesystem::path& lock_file, std::chrono::milliseconds wait);
    ~file_lock();
    file_lock(const file_lock&) = delete;
    file_lock& operator=(const file_lock&) = delete;

    struct handle;

private:
    std::unique_ptr<handle> handle_;
};

// The bytes in one write at the end of the file (made if missing); with
// to_disk, on the disk before it returns. Throws log_error.
void append_whole(const std::filesystem::path& file, std::string_view bytes, bool to_disk = false);

}  // namespace vorlix::audit
