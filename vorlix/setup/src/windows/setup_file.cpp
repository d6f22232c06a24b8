#include "../setup_file.hpp"

#include "../atomic_file.hpp"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

#include "vorlix/windows_api.hpp"

namespace vorlix {

namespace {

// Opened through the C run-time, whose errno texts are the ones POSIX gives.
class crt_file {
public:
    explicit crt_file(int fd) : fd_(fd) {}
    ~crt_file() {
        if (fd_ >= 0) _close(fd_);
    }
    crt_file(const crt_file&) = delete;
    crt_file& operator=(const crt_file&) = delete;

    int get() const { return fd_; }

private:
    int fd_;
};

bool names_a_directory(const std::filesystem::path& file) {
    std::error_code ignored;
    return std::filesystem::is_directory(file, ignored);
}

// COM5, NUL, CON and named pipes are no disk files; a read from a port or
// a console waits for ever.
bool is_disk_file(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

void require_disk_file(const crt_file& file, const std::string& name) {
    if (!is_disk_file(reinterpret_cast<HANDLE>(_get_osfhandle(file.get())))) throw not_regular_error(name);
}

// Whether the name leads to something that exists and is no disk file,
// asked without any access to it, before a write could truncate or create.
bool exists_as_no_disk_file(const std::filesystem::path& file) {
    HANDLE handle = CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool device = !is_disk_file(handle);
    CloseHandle(handle);
    return device;
}

}  // namespace

std::string read_setup_file(const std::filesystem::path& file, const std::string& name, std::size_t limit) {
    if (names_a_directory(file)) throw directory_error(name);
    int fd = -1;
    if (const errno_t error = _wsopen_s(&fd, file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0))
        throw file_error(name, "read", error);
    crt_file in(fd);
    require_disk_file(in, name);

    std::string text(limit + 1, '\0');
    std::size_t size = 0;
    while (size < text.size()) {
        const auto wanted = static_cast<unsigned>(std::min<std::size_t>(text.size() - size, INT_MAX));
        const int got = _read(in.get(), text.data() + size, wanted);
        if (got < 0) throw file_error(name, "read", errno);
        if (got == 0) break;
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return text;
}

void write_setup_file(const std::filesystem::path& file, const std::string& name, std::string_view text) {
    if (names_a_directory(file)) throw file_error(name, "write", EISDIR);
    if (exists_as_no_disk_file(file)) throw not_regular_error(name);
    replace_file(file, name, text);
}

}  // namespace vorlix
