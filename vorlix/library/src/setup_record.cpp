#include "setup_record.hpp"

#include <charconv>
#include <cstddef>
#include <stdexcept>

namespace vorlix {

namespace {

// A value that may be missing: "-" for none, "=" and the value otherwise.
constexpr char absent = '-';
constexpr char present = '=';

std::string optional_text(const std::optional<std::string>& text) {
    return text ? present + *text : std::string(1, absent);
}

std::string number_text(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (error != std::errc()) throw std::logic_error("a number that does not fit its text");
    return std::string(buffer, end);
}

std::string optional_number(const std::optional<double>& value) {
    return value ? present + number_text(*value) : std::string(1, absent);
}

void add_list(std::vector<std::string>& fields, const std::optional<std::vector<std::string>>& list) {
    if (!list) {
        fields.emplace_back(1, absent);
        return;
    }
    fields.push_back(present + std::to_string(list->size()));
    fields.insert(fields.end(), list->begin(), list->end());
}

std::string roles_text(const pin_roles& roles) {
    std::string text;
    for (const auto& role : roles) {
        if (!text.empty()) text += ',';
        text += format_role(role);
    }
    return text;
}

// Takes the fields in order; any that is not what it should be makes the
// whole record none.
class field_cursor {
public:
    explicit field_cursor(const std::vector<std::string>& fields) : fields_(fields) {}

    bool failed() const { return failed_; }
    bool at_end() const { return at_ == fields_.size(); }

    std::string text() {
        if (at_ == fields_.size()) {
            failed_ = true;
            return {};
        }
        return fields_[at_++];
    }
    // Whether a value follows, and the value's text without its mark.
    std::optional<std::string> optional_value() {
        auto field = text();
        if (field.empty() || (field[0] != absent && field[0] != present) || (field[0] == absent && field.size() != 1))
            failed_ = true;
        if (failed_ || field[0] == absent) return std::nullopt;
        return field.substr(1);
    }
    std::optional<double> optional_number() {
        const auto value = optional_value();
        if (!value) return std::nullopt;
        double number = 0;
        const auto* end = value->data() + value->size();
        const auto [past, error] = std::from_chars(value->data(), end, number);
        if (error != std::errc() || past != end) failed_ = true;
        return number;
    }
    std::optional<std::vector<std::string>> optional_list() {
        const auto count = optional_value();
        if (!count) return std::nullopt;
        std::size_t size = 0;
        const auto* end = count->data() + count->size();
        const auto [past, error] = std::from_chars(count->data(), end, size);
        if (error != std::errc() || past != end || size > fields_.size()) {
            failed_ = true;
            return std::nullopt;
        }
        std::vector<std::string> list;
        for (std::size_t i = 0; i < size; ++i) list.push_back(text());
        return list;
    }

private:
    const std::vector<std::string>& fields_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

pin_roles roles_of(const std::string& text) {
    pin_roles roles;
    for (std::size_t at = 0; at < text.size();) {
        const auto comma = text.find(',', at);
        roles.push_back(parse_role(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return roles;
}

}  // namespace

std::vector<std::string> setup_fields(const tube_setup& setup) {
    std::vector<std::string> fields{optional_text(setup.tube), optional_text(setup.description)};
    for (const source pin : setup.pins) fields.emplace_back(command_line_name(pin));
    add_list(fields, setup.aliases);
    fields.push_back(setup.base ? present + std::string(base_name(*setup.base)) : std::string(1, absent));
    fields.push_back(optional_text(setup.basing));
    for (const auto& number : {setup.heater_volts, setup.heater_amps, setup.parallel_heater_volts,
                               setup.parallel_heater_amps, setup.heater_amps_max})
        fields.push_back(optional_number(number));
    add_list(fields, setup.sources);
    fields.push_back(optional_text(setup.notes));
    if (!setup.roles) {
        fields.emplace_back(1, absent);
        return fields;
    }
    fields.emplace_back(1, present);
    for (const auto& roles : *setup.roles) fields.push_back(roles_text(roles));
    return fields;
}

std::optional<tube_setup> setup_of_fields(const std::vector<std::string>& fields) {
    field_cursor cursor(fields);
    tube_setup setup;
    setup.tube = cursor.optional_value();
    setup.description = cursor.optional_value();
    for (auto& pin : setup.pins) {
        const auto parsed = parse_command_line_name(cursor.text());
        if (!parsed) return std::nullopt;
        pin = *parsed;
    }
    setup.aliases = cursor.optional_list();
    if (const auto base = cursor.optional_value()) {
        setup.base = parse_base(*base);
        if (!setup.base) return std::nullopt;
    }
    setup.basing = cursor.optional_value();
    setup.heater_volts = cursor.optional_number();
    setup.heater_amps = cursor.optional_number();
    setup.parallel_heater_volts = cursor.optional_number();
    setup.parallel_heater_amps = cursor.optional_number();
    setup.heater_amps_max = cursor.optional_number();
    setup.sources = cursor.optional_list();
    setup.notes = cursor.optional_value();
    if (const auto roles = cursor.optional_value()) {
        if (!roles->empty()) return std::nullopt;
        socket_roles all;
        try {
            for (auto& pin : all) pin = roles_of(cursor.text());
        } catch (const role_error&) {
            return std::nullopt;
        }
        setup.roles = all;
    }
    if (cursor.failed() || !cursor.at_end()) return std::nullopt;
    return setup;
}

}  // namespace vorlix
