#pragma once

// The little JSON the log needs: one value type that keeps an object's keys
// in their order, a writer that makes one line and a strict reader.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vorlix::audit {

class json_value;
using json_array = std::vector<json_value>;
using json_object = std::vector<std::pair<std::string, json_value>>;

class json_value {
public:
    json_value() = default;
    json_value(std::nullptr_t) {}
    json_value(bool value) : data_(value) {}
    json_value(double value) : data_(value) {}
    json_value(long long value) : data_(static_cast<double>(value)) {}
    json_value(std::string value) : data_(std::move(value)) {}
    json_value(const char* value) : data_(std::string(value)) {}
    json_value(json_array value) : data_(std::move(value)) {}
    json_value(json_object value) : data_(std::move(value)) {}

    bool is_null() const { return std::holds_alternative<std::nullptr_t>(data_); }
    const std::string* string() const { return std::get_if<std::string>(&data_); }
    const double* number() const { return std::get_if<double>(&data_); }
    const json_array* array() const { return std::get_if<json_array>(&data_); }
    const json_object* object() const { return std::get_if<json_object>(&data_); }
    const bool* boolean() const { return std::get_if<bool>(&data_); }

    // The member of an object; nothing for another value or a missing key.
    const json_value* find(std::string_view key) const;
    // The member's text; empty for a missing key or a value that is not text.
    std::string text_of(std::string_view key) const;

    bool operator==(const json_value&) const = default;

private:
    std::variant<std::nullptr_t, bool, double, std::string, json_array, json_object> data_;
};

// Not JSON; the text says where (a byte offset) and what.
class json_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One line: no blanks or line breaks between tokens, UTF-8 as it is.
std::string write_json(const json_value& value);
// The whole text is one value, blanks around it allowed. Throws json_error.
json_value parse_json(std::string_view text);

}  // namespace vorlix::audit
