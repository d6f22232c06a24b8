#include "vorlix/audit/log_file.hpp"

#include <string>
#include <thread>

#include "vorlix/utf8_path.hpp"
#include "vorlix/windows_api.hpp"

namespace vorlix::audit {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, DWORD error = GetLastError()) {
    throw log_error(what + " " + utf8_from_path(file) + ": Windows error " + std::to_string(error));
}

HANDLE open_for(const std::filesystem::path& file, DWORD access) {
    return CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

struct file_lock::handle {
    HANDLE file;
};

file_lock::file_lock(const std::filesystem::path& lock_file, std::chrono::milliseconds wait) {
    const HANDLE file = open_for(lock_file, GENERIC_READ | GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE) fail("cannot open the lock file", lock_file);
    handle_ = std::make_unique<handle>(handle{file});
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (true) {
        OVERLAPPED whole_file{};
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole_file)) return;
        if (const DWORD error = GetLastError(); error != ERROR_LOCK_VIOLATION) {
            CloseHandle(file);
            fail("cannot lock", lock_file, error);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            CloseHandle(file);
            throw log_error("the lock on " + utf8_from_path(lock_file) + " was not had within " +
                            std::to_string(wait.count()) + " ms");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

file_lock::~file_lock() { CloseHandle(handle_->file); }

void append_whole(const std::filesystem::path& file, std::string_view bytes, bool to_disk) {
    const HANDLE handle = open_for(file, FILE_APPEND_DATA);
    if (handle == INVALID_HANDLE_VALUE) fail("cannot open", file);
    DWORD written = 0;
    const bool whole =
        WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    if (!whole) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        fail("cannot write", file, error);
    }
    if (to_disk && !FlushFileBuffers(handle)) {
        const DWORD error = GetLastError();
        CloseHandle(handle);
        fail("cannot flush", file, error);
    }
    CloseHandle(handle);
}

}  // namespace vorlix::audit
