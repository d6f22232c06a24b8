#include "vorlix/tube_catalogue.hpp"

#include "tube_index.hpp"

namespace vorlix {

struct tube_catalogue::indexed_lookup {
    std::optional<folder_stamp> stamp;  // the folders as they are now
    bool index_fresh = false;
    std::optional<library_tube> tube;
};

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

tube_catalogue::indexed_lookup tube_catalogue::from_index(std::string_view name) const {
    indexed_lookup lookup;
    lookup.stamp = stamp_of(folders());
    if (!lookup.stamp) return lookup;
    const auto index = look_up_in_index_file(*folders().index, *lookup.stamp, name);
    if (!index.fresh) return lookup;
    lookup.index_fresh = true;
    if (const auto& type = index.type)
        lookup.tube = library_tube{type->setup, type->file, type->user_file, type->replaces_shipped};
    return lookup;
}

library_tube tube_catalogue::find(std::string_view name) const {
    if (library_ || !folders().index) return library().at(name);
    auto lookup = from_index(name);
    if (lookup.tube) return std::move(*lookup.tube);
    const auto& whole = library();
    // Only a library without skipped files: their warnings and refusals
    // need every file read.
    if (lookup.stamp && !lookup.index_fresh && whole.skipped().empty()) {
        try {
            write_index(*folders().index, index_of(whole, std::move(*lookup.stamp)));
        } catch (const std::exception&) {
            // An index that cannot be kept (a read-only cache, a full disk)
            // costs speed only: the next lookup reads the library whole.
        }
    }
    return whole.at(name);
}

}  // namespace vorlix
