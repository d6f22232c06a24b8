#include <algorithm>
#include <system_error>
#include <utility>

#include "../tube_index.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

bool add_folder_stamps(const std::filesystem::path& folder, std::vector<file_stamp>& stamps) {
    namespace fs = std::filesystem;
    std::vector<std::pair<std::string, fs::path>> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".toml") files.emplace_back(utf8_from_path(it->path()), it->path());
    if (ec) return false;
    std::sort(files.begin(), files.end());
    for (auto& [text, file] : files) {
        file_stamp stamp;
        stamp.path = std::move(text);
        const auto status = fs::status(file, ec);
        if (status.type() != fs::file_type::not_found) {
            if (ec) return false;
            stamp.regular = status.type() == fs::file_type::regular;
        }
        if (stamp.regular) {
            stamp.size = fs::file_size(file, ec);
            if (ec) return false;
            stamp.modified = static_cast<std::int64_t>(fs::last_write_time(file, ec).time_since_epoch().count());
            if (ec) return false;
        }
        stamps.push_back(std::move(stamp));
    }
    return true;
}

}  // namespace vorlix
