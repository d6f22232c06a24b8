#include "vorlix/audit/log_line.hpp"

#include <charconv>
#include <cstdio>

namespace vorlix::audit {

namespace {

// Days since 1970-01-01 of a civil date and back, for any year the clock
// can hold; no time zone table is needed for UTC.
long long days_from_civil(long long year, unsigned month, unsigned day) {
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const auto year_of_era = static_cast<unsigned>(year - era * 400);
    const unsigned day_of_year = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + static_cast<long long>(day_of_era) - 719468;
}

struct civil_date {
    long long year;
    unsigned month;
    unsigned day;
};

civil_date civil_from_days(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    const unsigned day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    const unsigned month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    return {static_cast<long long>(year_of_era) + era * 400 + (month <= 2), month, day};
}

json_value text_or_null(const std::optional<std::string>& text) {
    if (text) return *text;
    return nullptr;
}

json_object common_fields(const char* kind, const std::string& id, const std::string& time, const change_info& change) {
    return {{"kind", kind},
            {"id", id},
            {"time", time},
            {"program", change.program},
            {"version", change.version},
            {"user", change.user},
            {"host", change.host},
            {"pid", change.pid},
            {"client", text_or_null(change.client)},
            {"box", change.box},
            {"firmware", change.firmware},
            {"port", change.port},
            {"tube", text_or_null(change.tube)},
            {"action", change.action}};
}

bool read_number(const std::string& text, std::size_t at, std::size_t length, unsigned& value) {
    if (at + length > text.size()) return false;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + length, value);
    return error == std::errc{} && end == text.data() + at + length;
}

bool is_state_word(const std::string* word) { return word && (*word == "on" || *word == "off" || *word == "unknown"); }

}  // namespace

std::string utc_timestamp(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto millis = floor<milliseconds>(time).time_since_epoch().count();
    const long long seconds_total = millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
    const long long days = seconds_total >= 0 ? seconds_total / 86400 : (seconds_total - 86399) / 86400;
    const long long second_of_day = seconds_total - days * 86400;
    const auto date = civil_from_days(days);
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", date.year, date.month, date.day,
                  second_of_day / 3600, second_of_day / 60 % 60, second_of_day % 60, millis - seconds_total * 1000);
    return text;
}

std::optional<std::chrono::system_clock::time_point> parse_utc_timestamp(const std::string& text) {
    if (text.size() != 24 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || text[19] != '.' || text[23] != 'Z')
        return std::nullopt;
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (!read_number(text, 0, 4, year) || !read_number(text, 5, 2, month) || !read_number(text, 8, 2, day) ||
        !read_number(text, 11, 2, hour) || !read_number(text, 14, 2, minute) || !read_number(text, 17, 2, second) ||
        !read_number(text, 20, 3, millis))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    const long long seconds = days_from_civil(year, month, day) * 86400 + hour * 3600LL + minute * 60LL + second;
    return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::milliseconds(seconds * 1000 + millis)));
}

json_object intent_line(const std::string& id, const std::string& time, const change_info& change) {
    return common_fields("intent", id, time, change);
}

json_object outcome_line(const std::string& id, const std::string& time, const change_info& change,
                         const std::vector<std::string>& sent, const std::string& outcome, const box_state& state) {
    auto fields = common_fields("outcome", id, time, change);
    json_array commands(sent.begin(), sent.end());
    json_array pins(state.pins.begin(), state.pins.end());
    fields.emplace_back("sent", std::move(commands));
    fields.emplace_back("outcome", outcome);
    fields.emplace_back(
        "state", json_object{{"pins", std::move(pins)}, {"outputs", state.outputs}, {"grid_short", state.grid_short}});
    return fields;
}

std::optional<box_state> state_of(const json_value& line) {
    const auto* state = line.find("state");
    if (!state) return std::nullopt;
    const auto* pins = state->find("pins") ? state->find("pins")->array() : nullptr;
    if (!pins || pins->size() != socket_pins) return std::nullopt;
    box_state result;
    for (int pin = 0; pin < socket_pins; ++pin) {
        const auto* name = (*pins)[pin].string();
        if (!name) return std::nullopt;
        result.pins[pin] = *name;
    }
    const auto* outputs = state->find("outputs") ? state->find("outputs")->string() : nullptr;
    const auto* grid_short = state->find("grid_short") ? state->find("grid_short")->string() : nullptr;
    if (!is_state_word(outputs) || !is_state_word(grid_short)) return std::nullopt;
    result.outputs = *outputs;
    result.grid_short = *grid_short;
    return result;
}

}  // namespace vorlix::audit
