#include "../atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

namespace vorlix {

namespace {

// The temporary file while it is written: removed unless it took the old
// file's place.
class temporary_file {
public:
    temporary_file(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    ~temporary_file() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }
    int close() { return ::close(std::exchange(fd_, -1)); }
    void keep() { path_.clear(); }

private:
    std::filesystem::path path_;
    int fd_;
};

std::optional<struct stat> old_file_status(const std::filesystem::path& target, const std::string& name) {
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) return status;
    if (errno != ENOENT) throw_write_error(name, errno, false);
    return std::nullopt;
}

// A new name each time: O_EXCL never opens what is there already, nor
// follows a link put in its place.
temporary_file create_temporary(const std::filesystem::path& target, const std::string& name, bool old_file) {
    for (unsigned attempt = 0; attempt < temporary_attempts; ++attempt) {
        auto path = temporary_beside(target, attempt);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) return temporary_file(std::move(path), fd);
        if (errno != EEXIST) throw_write_error(name, errno, old_file);
    }
    throw_write_error(name, EEXIST, old_file);
}

// The text into the temporary file, on the disk before it gets a name of
// its own.
void write_and_flush(temporary_file& temporary, const std::string& name, std::string_view text, bool kept) {
    std::size_t written = 0;
    while (written < text.size()) {
        const auto put = ::write(temporary.fd(), text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) throw_write_error(name, errno, kept);
        written += static_cast<std::size_t>(put);
    }
    if (::fsync(temporary.fd()) != 0) throw_write_error(name, errno, kept);
    if (temporary.close() != 0 && errno != EINTR) throw_write_error(name, errno, kept);
}

}  // namespace

void replace_file(const std::filesystem::path& file, const std::string& name, std::string_view text) {
    const auto target = link_target(file, name);
    const auto old = old_file_status(target, name);
    const bool kept = old.has_value();
    // The old file's own protection counts: a file made read-only stays.
    if (old && ::access(target.c_str(), W_OK) != 0) throw_write_error(name, errno, kept);

    auto temporary = create_temporary(target, name, kept);
    if (old && ::fchmod(temporary.fd(), old->st_mode & 07777) != 0) throw_write_error(name, errno, kept);
    write_and_flush(temporary, name, text, kept);
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) throw_write_error(name, errno, kept);
    temporary.keep();
}

void create_file(const std::filesystem::path& file, const std::string& name, std::string_view text) {
    auto temporary = create_temporary(file, name, false);
    write_and_flush(temporary, name, text, false);
    // A second name for the written file, given only where there is none
    // (not even a dangling link); the temporary name then goes.
    if (::link(temporary.path().c_str(), file.c_str()) != 0) {
        if (errno == EEXIST) throw_exists_error(name);
        throw_write_error(name, errno, false);
    }
}

}  // namespace vorlix
