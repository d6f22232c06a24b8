#include "vorlix/audit/log_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

namespace vorlix::audit {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& file, int error) {
    throw log_error(what + " " + file.string() + ": " + std::strerror(error));
}

// A log folder shared by a group (setgid) is written by every member, so a
// file made there must be group-writable whatever the maker's umask says.
void share_with_group(int descriptor, const std::filesystem::path& file) {
    struct stat folder {};
    const auto parent = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (::stat(parent.c_str(), &folder) == 0 && (folder.st_mode & S_ISGID)) ::fchmod(descriptor, 0660);
}

int open_for(const std::filesystem::path& file, int flags) {
    const int descriptor = ::open(file.c_str(), flags | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (descriptor >= 0) {
        share_with_group(descriptor, file);
        return descriptor;
    }
    if (errno != EEXIST) return -1;
    return ::open(file.c_str(), flags | O_CLOEXEC);
}

}  // namespace

struct file_lock::handle {
    int descriptor;
};

file_lock::file_lock(const std::filesystem::path& lock_file, std::chrono::milliseconds wait) {
    const int descriptor = open_for(lock_file, O_RDWR);
    if (descriptor < 0) fail("cannot open the lock file", lock_file, errno);
    handle_ = std::make_unique<handle>(handle{descriptor});
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(descriptor);
            fail("cannot lock", lock_file, error);
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::close(descriptor);
            throw log_error("the lock on " + lock_file.string() + " was not had within " +
                            std::to_string(wait.count()) + " ms");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

file_lock::~file_lock() { ::close(handle_->descriptor); }

void append_whole(const std::filesystem::path& file, std::string_view bytes, bool to_disk) {
    const int descriptor = open_for(file, O_WRONLY | O_APPEND);
    if (descriptor < 0) fail("cannot open", file, errno);
    std::size_t written = 0;
    while (written < bytes.size()) {
        const auto result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
        if (result < 0 && errno == EINTR) continue;
        if (result <= 0) {
            const int error = result < 0 ? errno : ENOSPC;
            ::close(descriptor);
            fail("cannot write", file, error);
        }
        written += static_cast<std::size_t>(result);
    }
    if (to_disk && ::fdatasync(descriptor) != 0) {
        const int error = errno;
        ::close(descriptor);
        fail("cannot flush", file, error);
    }
    if (::close(descriptor) != 0) fail("cannot write", file, errno);
}

}  // namespace vorlix::audit
