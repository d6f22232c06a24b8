#include "vorlix/audit/log_reader.hpp"

#include <fstream>
#include <map>
#include <system_error>

#include "vorlix/audit/log_file.hpp"
#include "vorlix/audit/log_line.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix::audit {

namespace {

void read_file_lines(const std::filesystem::path& file, std::vector<stored_line>& lines) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw log_error("cannot read " + utf8_from_path(file));
    std::string text;
    std::size_t number = 0;
    while (std::getline(in, text)) lines.push_back({file, ++number, text});
    if (in.bad()) throw log_error("cannot read " + utf8_from_path(file));
}

}  // namespace

std::vector<stored_line> read_lines(const std::filesystem::path& log) {
    std::vector<stored_line> lines;
    read_file_lines(rotated_path_of(log), lines);
    read_file_lines(log, lines);
    return lines;
}

read_changes_result read_changes(const std::vector<stored_line>& lines) {
    read_changes_result result;
    std::map<std::string, std::size_t> open_intents;
    for (const auto& line : lines) {
        json_value value;
        try {
            value = parse_json(line.text);
        } catch (const json_error&) {
            result.unreadable.push_back(line);
            continue;
        }
        const auto kind = value.text_of("kind");
        if (!value.object() || (kind != "intent" && kind != "outcome")) {
            result.unreadable.push_back(line);
            continue;
        }
        const auto id = value.text_of("id");
        if (kind == "intent") {
            open_intents[id] = result.changes.size();
            result.changes.push_back({std::move(value), std::nullopt, {line.text}});
        } else if (auto open = open_intents.find(id); open != open_intents.end()) {
            result.changes[open->second].outcome = std::move(value);
            result.changes[open->second].stored.push_back(line.text);
            open_intents.erase(open);
        } else {
            result.changes.push_back({std::nullopt, std::move(value), {line.text}});
        }
    }
    return result;
}

std::optional<known_state> last_state(const std::vector<recorded_change>& changes, const std::string& box) {
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        if (change->box() != box) continue;
        box_state state;
        if (change->outcome)
            if (auto acknowledged = state_of(*change->outcome)) state = *acknowledged;
        return known_state{*change, state};
    }
    return std::nullopt;
}

}  // namespace vorlix::audit
