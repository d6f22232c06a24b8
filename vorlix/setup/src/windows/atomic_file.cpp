#include "../atomic_file.hpp"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>

#include "vorlix/windows_api.hpp"

namespace vorlix {

namespace {

// The temporary file while it is written, through the C run-time, whose
// errno texts are the ones POSIX gives: removed unless it took the old
// file's place.
class temporary_file {
public:
    temporary_file(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~temporary_file() {
        if (fd_ >= 0) _close(fd_);
        if (!path_.empty()) DeleteFileW(path_.c_str());
    }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    int close() { return _close(std::exchange(fd_, -1)); }
    void keep() { path_.clear(); }

private:
    std::filesystem::path path_;
    int fd_;
};

temporary_file create_temporary(const std::filesystem::path& target, const std::string& name, bool old_file) {
    for (unsigned attempt = 0; attempt < temporary_attempts; ++attempt) {
        auto path = temporary_beside(target, attempt);
        int fd = -1;
        const errno_t error = _wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                        _SH_DENYRW, _S_IREAD | _S_IWRITE);
        if (error == 0) return temporary_file(std::move(path), fd);
        if (error != EEXIST) throw_write_error(name, error, old_file);
    }
    throw_write_error(name, EEXIST, old_file);
}

// The few reasons a move gives, as errno numbers for the common message.
int errno_of_move(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return EBUSY;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        default:
            return EIO;
    }
}

// What the old file's attributes keep; read-only is not among them, since
// a read-only file is refused before.
constexpr DWORD kept_attributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The text into the temporary file, on the disk before it gets the
// file's name.
void write_and_flush(temporary_file& temporary, const std::string& name, std::string_view text, bool kept) {
    std::size_t written = 0;
    while (written < text.size()) {
        const auto wanted = static_cast<unsigned>(std::min<std::size_t>(text.size() - written, INT_MAX));
        const int put = _write(temporary.fd(), text.data() + written, wanted);
        if (put < 0) throw_write_error(name, errno, kept);
        written += static_cast<std::size_t>(put);
    }
    if (_commit(temporary.fd()) != 0) throw_write_error(name, errno, kept);
    if (temporary.close() != 0) throw_write_error(name, errno, kept);
}

}  // namespace

void replace_file(const std::filesystem::path& file, const std::string& name, std::string_view text) {
    const auto target = link_target(file, name);
    const DWORD old_attributes = GetFileAttributesW(target.c_str());
    const bool kept = old_attributes != INVALID_FILE_ATTRIBUTES;
    if (kept && (old_attributes & FILE_ATTRIBUTE_READONLY) != 0) throw_write_error(name, EACCES, kept);

    auto temporary = create_temporary(target, name, kept);
    write_and_flush(temporary, name, text, kept);
    const DWORD attributes = old_attributes & kept_attributes;
    if (kept && attributes != 0 && !SetFileAttributesW(temporary.path().c_str(), attributes))
        throw_write_error(name, errno_of_move(GetLastError()), kept);
    if (!MoveFileExW(temporary.path().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw_write_error(name, errno_of_move(GetLastError()), kept);
    temporary.keep();
}

void create_file(const std::filesystem::path& file, const std::string& name, std::string_view text) {
    auto temporary = create_temporary(file, name, false);
    write_and_flush(temporary, name, text, false);
    // Without MOVEFILE_REPLACE_EXISTING a move never takes the place of a
    // file that is there.
    if (!MoveFileExW(temporary.path().c_str(), file.c_str(), MOVEFILE_WRITE_THROUGH)) {
        const DWORD error = GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) throw_exists_error(name);
        throw_write_error(name, errno_of_move(error), false);
    }
    temporary.keep();
}

}  // namespace vorlix
