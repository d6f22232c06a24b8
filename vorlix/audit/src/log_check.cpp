#include "vorlix/audit/log_check.hpp"

#include <map>

#include "vorlix/audit/json.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/audit/log_reader.hpp"
#include "vorlix/audit/sha256.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix::audit {

namespace {

std::string where(const stored_line& line) {
    return utf8_from_path(line.file) + " line " + std::to_string(line.number);
}

// first_of_older: the first line of the previous generation, whose prev
// names a line of a generation no longer kept.
std::optional<std::string> break_at(const stored_line& line, const stored_line* before, const std::string& prev,
                                    bool first_of_older, const std::map<std::string, const stored_line*>& all) {
    if (!before) {
        if (prev.empty() || first_of_older) return std::nullopt;
        return where(line) + ": the first line names a line before it; lines were removed before it";
    }
    if (prev == sha256_hex(before->text)) return std::nullopt;
    if (auto follows = all.find(prev); follows != all.end())
        return where(line) + ": it follows " + where(*follows->second) +
               ", not the line before it; lines were reordered or put in";
    return where(line) + ": its prev does not match " + where(*before) + "; that line was changed, or lines between " +
           "the two were removed";
}

}  // namespace

log_check check_log(const std::filesystem::path& log) {
    const auto lines = read_lines(log);
    log_check result;
    result.lines = lines.size();
    std::map<std::string, const stored_line*> all;
    for (const auto& line : lines) all.emplace(sha256_hex(line.text), &line);
    const auto older = rotated_path_of(log);
    const stored_line* before = nullptr;
    for (const auto& line : lines) {
        json_value value;
        try {
            value = parse_json(line.text);
        } catch (const json_error& error) {
            result.first_break = where(line) + ": the line was changed: " + error.what();
            return result;
        }
        const auto* prev = value.find("prev");
        if (!value.object() || !prev || !prev->string()) {
            result.first_break = where(line) + ": the line was changed: it is not a log line with a prev";
            return result;
        }
        const bool first_of_older = line.number == 1 && line.file == older;
        if (auto broken = break_at(line, before, *prev->string(), first_of_older, all)) {
            result.first_break = broken;
            return result;
        }
        before = &line;
    }
    return result;
}

}  // namespace vorlix::audit
