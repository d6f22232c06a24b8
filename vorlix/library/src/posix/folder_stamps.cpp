#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "../tube_index.hpp"

namespace vorlix {

namespace {

bool is_tube_file_name(const char* name) {
    const auto length = std::strlen(name);
    return length > 5 && std::strcmp(name + length - 5, ".toml") == 0;
}

struct folder_closer {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

}  // namespace

// Plain system calls: the index is checked on every lookup, and the
// standard library's paths and three calls a file cost more than the
// lookup may.
bool add_folder_stamps(const std::filesystem::path& folder, std::vector<file_stamp>& stamps) {
    const std::unique_ptr<DIR, folder_closer> listing(::opendir(folder.c_str()));
    if (!listing) return false;
    const int descriptor = ::dirfd(listing.get());
    std::vector<std::string> names;
    errno = 0;
    while (const auto* entry = ::readdir(listing.get()))
        if (is_tube_file_name(entry->d_name)) names.emplace_back(entry->d_name);
    if (errno != 0) return false;
    std::sort(names.begin(), names.end());
    std::string prefix = folder.native();
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    for (const auto& name : names) {
        file_stamp stamp;
        stamp.path = prefix + name;
        struct stat status {};
        if (::fstatat(descriptor, name.c_str(), &status, 0) == 0) {
            stamp.regular = S_ISREG(status.st_mode);
            if (stamp.regular) {
                stamp.size = static_cast<std::uintmax_t>(status.st_size);
                stamp.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
            }
        } else if (errno != ENOENT && errno != ENOTDIR && errno != ELOOP) {
            return false;
        }
        stamps.push_back(std::move(stamp));
    }
    return true;
}

}  // namespace vorlix
