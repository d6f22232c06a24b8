#pragma once

// The log read back: its lines (the previous generation first), the changes
// they make up, and a box's last known state.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "vorlix/audit/change.hpp"
#include "vorlix/audit/json.hpp"

namespace vorlix::audit {

struct stored_line {
    std::filesystem::path file;
    std::size_t number;  // from 1 in its file
    std::string text;    // without its line feed
};

// Every line of the previous generation, then of the log; missing files
// have none. Throws log_error when a file is there but cannot be read.
std::vector<stored_line> read_lines(const std::filesystem::path& log);

// A change's lines; one of them may be missing: an intent without outcome
// is a change whose end nobody saw, an outcome without intent one whose
// start went with an older generation.
struct recorded_change {
    std::optional<json_value> intent;
    std::optional<json_value> outcome;
    std::vector<std::string> stored;  // the lines as they are in the log

    // The outcome line where there is one, else the intent.
    const json_value& last() const { return outcome ? *outcome : *intent; }
    std::string box() const { return last().text_of("box"); }
};

struct read_changes_result {
    std::vector<recorded_change> changes;  // oldest first
    std::vector<stored_line> unreadable;   // lines that are no JSON object
};

read_changes_result read_changes(const std::vector<stored_line>& lines);

// What the log last knew of the box: the change it comes from and the state
// the box acknowledged at its end, every field "unknown" for a change
// without outcome. Nothing when the log knows nothing of the box.
struct known_state {
    recorded_change change;
    box_state state;
};
std::optional<known_state> last_state(const std::vector<recorded_change>& changes, const std::string& box);

}  // namespace vorlix::audit
