#include "atomic_file.hpp"

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include "setup_file.hpp"

namespace vorlix {

namespace {

// As the system's own limit on a chain of links (ELOOP).
constexpr int max_link_hops = 40;

}  // namespace

std::filesystem::path link_target(const std::filesystem::path& file, const std::string& name) {
    std::filesystem::path target = file;
    for (int hop = 0; hop < max_link_hops; ++hop) {
        std::error_code error;
        const auto status = std::filesystem::symlink_status(target, error);
        if (error || !std::filesystem::is_symlink(status)) return target;
        const auto next = std::filesystem::read_symlink(target, error);
        if (error) throw_write_error(name, error.value(), false);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    throw_write_error(name, ELOOP, false);
}

std::filesystem::path temporary_beside(const std::filesystem::path& target, unsigned attempt) {
    const auto ticks = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const auto tag = std::to_string((ticks ^ (static_cast<unsigned long long>(attempt) << 48)) % 1000000007ull);
    std::filesystem::path hidden = ".";
    hidden += target.filename();
    hidden += "." + tag + ".tmp";
    return target.parent_path() / hidden;
}

void throw_write_error(const std::string& name, int error_number, bool old_file_kept) {
    auto error = file_error(name, "write", error_number);
    if (!old_file_kept) throw error;
    throw setup_error(std::string(error.what()) + "; the file on disk is unchanged", error.code());
}

void throw_exists_error(const std::string& name) {
    throw setup_error(name + ": is there already; it was left as it is", std::make_error_code(std::errc::file_exists));
}

}  // namespace vorlix
