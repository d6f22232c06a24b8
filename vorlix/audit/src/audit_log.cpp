#include "vorlix/audit/audit_log.hpp"

#include <fstream>
#include <system_error>

#include "vorlix/audit/log_file.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/audit/sha256.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix::audit {

namespace {

struct file_end {
    std::optional<std::string> last_line;
    bool ends_in_line_feed = true;
};

file_end end_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) return {};
        throw log_error("cannot read " + utf8_from_path(file));
    }
    in.seekg(0, std::ios::end);
    const auto size = static_cast<long long>(in.tellg());
    if (size <= 0) return {};
    // Read back from the end in blocks until the line feed before the last line.
    constexpr long long block = 4096;
    std::string tail;
    long long start = size;
    file_end end;
    while (start > 0) {
        const long long from = start > block ? start - block : 0;
        std::string chunk(static_cast<std::size_t>(start - from), '\0');
        in.seekg(from);
        if (!in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())))
            throw log_error("cannot read " + utf8_from_path(file));
        if (start == size) end.ends_in_line_feed = chunk.back() == '\n';
        tail.insert(0, chunk);
        start = from;
        const auto body_end = end.ends_in_line_feed ? tail.size() - 1 : tail.size();
        const auto line_feed = body_end == 0 ? std::string::npos : tail.rfind('\n', body_end - 1);
        if (line_feed != std::string::npos) {
            end.last_line = tail.substr(line_feed + 1, body_end - line_feed - 1);
            return end;
        }
    }
    end.last_line = end.ends_in_line_feed ? tail.substr(0, tail.size() - 1) : tail;
    return end;
}

std::uintmax_t size_of(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

}  // namespace

audit_log::audit_log(std::optional<std::filesystem::path> file, warning_sink warn, std::uintmax_t rotate_at,
                     durability lines)
    : file_(std::move(file)), warn_(std::move(warn)), rotate_at_(rotate_at), durability_(lines) {}

void audit_log::append(json_object fields) noexcept {
    try {
        append_or_throw(std::move(fields));
    } catch (const std::exception& error) {
        if (warned_) return;
        warned_ = true;
        try {
            warn_(std::string("the change was not recorded in the audit log: ") + error.what());
        } catch (...) {
            // A warning that cannot be shown must not stop the box's work either.
        }
    }
}

void audit_log::append_or_throw(json_object fields) {
    if (!file_) throw log_error("no place for the audit log: neither VORLIX_AUDIT nor a home folder is set");
    const auto& log = *file_;
    if (log.has_parent_path()) {
        std::error_code error;
        std::filesystem::create_directories(log.parent_path(), error);
        if (error) throw log_error("cannot make " + utf8_from_path(log.parent_path()) + ": " + error.message());
    }
    const file_lock lock(lock_path_of(log), lock_wait);

    auto end = end_of(log);
    if (end.last_line && size_of(log) >= rotate_at_) {
        std::error_code error;
        std::filesystem::rename(log, rotated_path_of(log), error);
        if (error) throw log_error("cannot rotate " + utf8_from_path(log) + ": " + error.message());
        end.ends_in_line_feed = true;
    } else if (!end.last_line) {
        end.last_line = end_of(rotated_path_of(log)).last_line;
    }
    fields.emplace_back("prev", end.last_line ? sha256_hex(*end.last_line) : std::string());
    // A line cut by a crash stays a line of its own, which the check finds.
    std::string bytes = end.ends_in_line_feed ? "" : "\n";
    bytes += write_json(std::move(fields));
    bytes += '\n';
    append_whole(log, bytes, durability_ == durability::on_disk);
}

std::optional<std::string> last_line_of(const std::filesystem::path& file) { return end_of(file).last_line; }

}  // namespace vorlix::audit
