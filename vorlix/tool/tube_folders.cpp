#include "tube_folders.hpp"

#include <system_error>

#include "vorlix/text.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix {

namespace fs = std::filesystem;

namespace {

// Whether the folder lists anything whose name ends in .toml, usable or
// not; a folder that cannot be read counts as holding some (the whole
// library then says why).
bool holds_tube_files(const std::optional<fs::path>& folder) {
    if (!folder) return false;
    std::error_code error;
    if (!fs::exists(*folder, error) && !error) return false;
    fs::directory_iterator it(*folder, error), end;
    for (; !error && it != end; it.increment(error))
        if (it->path().extension() == ".toml") return true;
    return static_cast<bool>(error);
}

}  // namespace

std::optional<library_tube> quick_tube(const tube_folders& folders, std::string_view name) {
    if (!is_plain_tube_name(name) || holds_tube_files(folders.user)) return std::nullopt;
    std::error_code error;
    for (fs::directory_iterator it(folders.shipped, error), end; !error && it != end; it.increment(error)) {
        const auto& file = it->path();
        if (file.extension() != ".toml" || !same_ignoring_ascii_case(utf8_from_path(file.stem()), name)) continue;
        auto setup = load_setup(file);
        if (!setup.tube || !same_ignoring_ascii_case(*setup.tube, name)) return std::nullopt;
        return library_tube{std::move(setup), file, false, false};
    }
    return std::nullopt;
}

std::vector<std::string> skipped_file_warnings(const tube_library& library) {
    std::vector<std::string> warnings;
    for (const auto& skipped : library.skipped()) warnings.push_back("user tube file skipped: " + skipped.reason);
    return warnings;
}

const tube_folders& tube_catalogue::folders() const {
    if (!folders_) folders_ = locate_();
    return *folders_;
}

const tube_library& tube_catalogue::library() const {
    if (!library_) {
        library_.emplace(folders().shipped, folders().user);
        if (warn_)
            for (const auto& warning : skipped_file_warnings(*library_)) warn_(warning);
    }
    return *library_;
}

library_tube tube_catalogue::find(std::string_view name) const {
    if (auto quick = quick_tube(folders(), name)) return std::move(*quick);
    return library().at(name);
}

}  // namespace vorlix
