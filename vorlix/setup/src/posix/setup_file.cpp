#include "../setup_file.hpp"

#include "../atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vorlix {

namespace {

class file_descriptor {
public:
    explicit file_descriptor(int fd) : fd_(fd) {}
    ~file_descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    file_descriptor(const file_descriptor&) = delete;
    file_descriptor& operator=(const file_descriptor&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

// Looked at before opening, so that a device is never opened at all (a
// serial port's lines change when it is), and again on the open file in
// case the name was replaced in between. O_NONBLOCK keeps that open from
// waiting for a pipe's other end or a modem's carrier.
enum class use { reading, writing };

const char* doing(use how) { return how == use::reading ? "read" : "write"; }

void require_regular(const struct stat& status, const std::string& name, use how) {
    if (S_ISDIR(status.st_mode)) throw how == use::reading ? directory_error(name) : file_error(name, "write", EISDIR);
    if (!S_ISREG(status.st_mode)) throw not_regular_error(name);
}

void require_regular(int fd, const std::string& name, use how) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw file_error(name, doing(how), errno);
    require_regular(status, name, how);
}

}  // namespace

std::string read_setup_file(const std::filesystem::path& file, const std::string& name, std::size_t limit) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0) throw file_error(name, "read", errno);
    require_regular(status, name, use::reading);
    file_descriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) throw file_error(name, "read", errno);
    require_regular(fd.get(), name, use::reading);

    std::string text(limit + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const auto got = ::read(fd.get(), text.data() + size, text.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw file_error(name, "read", errno);
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return text;
}

void write_setup_file(const std::filesystem::path& file, const std::string& name, std::string_view text) {
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0) require_regular(status, name, use::writing);
    replace_file(file, name, text);
}

}  // namespace vorlix
