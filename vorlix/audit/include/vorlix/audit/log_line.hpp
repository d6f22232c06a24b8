#pragma once

// The two lines of a change, as JSON objects in the order of their fields;
// the log adds "prev" when it appends one.

#include <chrono>
#include <string>
#include <vector>

#include "vorlix/audit/change.hpp"
#include "vorlix/audit/json.hpp"

namespace vorlix::audit {

// "2027-01-03T14:02:11.532Z"
std::string utc_timestamp(std::chrono::system_clock::time_point time);
// The time of such a stamp; nothing for any other text.
std::optional<std::chrono::system_clock::time_point> parse_utc_timestamp(const std::string& text);

json_object intent_line(const std::string& id, const std::string& time, const change_info& change);
json_object outcome_line(const std::string& id, const std::string& time, const change_info& change,
                         const std::vector<std::string>& sent, const std::string& outcome, const box_state& state);

// The state an outcome line holds; nothing when the line has none or it is
// not in the log's form.
std::optional<box_state> state_of(const json_value& line);

}  // namespace vorlix::audit
