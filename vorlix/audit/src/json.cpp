#include "vorlix/audit/json.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vorlix::audit {

const json_value* json_value::find(std::string_view key) const {
    const auto* members = object();
    if (!members) return nullptr;
    for (const auto& [name, value] : *members)
        if (name == key) return &value;
    return nullptr;
}

std::string json_value::text_of(std::string_view key) const {
    const auto* member = find(key);
    if (!member || !member->string()) return {};
    return *member->string();
}

namespace {

void write_string(const std::string& text, std::string& out) {
    out += '"';
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(byte));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void write_number(double number, std::string& out) {
    if (!std::isfinite(number)) throw json_error("JSON has no number for infinity or NaN");
    // to_chars, unlike printf, never writes a decimal comma.
    char digits[32];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, number);
    if (error != std::errc{}) throw json_error("a number too long to write");
    out.append(digits, end);
}

void write_value(const json_value& value, std::string& out) {
    if (value.is_null()) {
        out += "null";
    } else if (const auto* flag = value.boolean()) {
        out += *flag ? "true" : "false";
    } else if (const auto* number = value.number()) {
        write_number(*number, out);
    } else if (const auto* text = value.string()) {
        write_string(*text, out);
    } else if (const auto* items = value.array()) {
        out += '[';
        for (std::size_t i = 0; i < items->size(); ++i) {
            if (i != 0) out += ',';
            write_value((*items)[i], out);
        }
        out += ']';
    } else if (const auto* members = value.object()) {
        out += '{';
        for (std::size_t i = 0; i < members->size(); ++i) {
            if (i != 0) out += ',';
            write_string((*members)[i].first, out);
            out += ':';
            write_value((*members)[i].second, out);
        }
        out += '}';
    }
}

// Deep enough for any line the log writes, shallow enough for the stack.
constexpr int max_depth = 64;

class reader {
public:
    explicit reader(std::string_view text) : text_(text) {}

    json_value document() {
        auto value = parse_value(0);
        skip_blanks();
        if (at_ < text_.size()) fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void fail(const std::string& what) const {
        throw json_error("not JSON at byte " + std::to_string(at_) + ": " + what);
    }

    void skip_blanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }

    bool take(char expected) {
        skip_blanks();
        if (at_ < text_.size() && text_[at_] == expected) {
            ++at_;
            return true;
        }
        return false;
    }

    void expect(char expected) {
        if (!take(expected)) fail(std::string("expected '") + expected + "'");
    }

    void expect_word(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) fail("unknown word");
        at_ += word.size();
    }

    json_value parse_value(int depth) {
        if (depth > max_depth) fail("nested too deeply");
        skip_blanks();
        if (at_ >= text_.size()) fail("the text ends where a value should be");
        switch (text_[at_]) {
            case '{':
                return parse_object(depth);
            case '[':
                return parse_array(depth);
            case '"':
                return parse_string();
            case 't':
                expect_word("true");
                return true;
            case 'f':
                expect_word("false");
                return false;
            case 'n':
                expect_word("null");
                return nullptr;
            default:
                return parse_number();
        }
    }

    json_value parse_object(int depth) {
        ++at_;
        json_object members;
        if (take('}')) return members;
        do {
            skip_blanks();
            if (at_ >= text_.size() || text_[at_] != '"') fail("expected a key");
            auto key = parse_string();
            expect(':');
            members.emplace_back(std::move(key), parse_value(depth + 1));
        } while (take(','));
        expect('}');
        return members;
    }

    json_value parse_array(int depth) {
        ++at_;
        json_array items;
        if (take(']')) return items;
        do {
            items.push_back(parse_value(depth + 1));
        } while (take(','));
        expect(']');
        return items;
    }

    unsigned hex_quad() {
        if (at_ + 4 > text_.size()) fail("a \\u escape is cut short");
        unsigned value = 0;
        auto [end, error] = std::from_chars(text_.data() + at_, text_.data() + at_ + 4, value, 16);
        if (error != std::errc{} || end != text_.data() + at_ + 4) fail("a \\u escape needs four hex digits");
        at_ += 4;
        return value;
    }

    static void append_utf8(std::uint32_t code, std::string& out) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xc0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xe0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (code & 0x3f));
        }
    }

    std::string parse_string() {
        ++at_;
        std::string out;
        while (true) {
            if (at_ >= text_.size()) fail("a string is not closed");
            const char c = text_[at_++];
            if (c == '"') return out;
            if (static_cast<unsigned char>(c) < 0x20) fail("a control character inside a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size()) fail("a string is not closed");
            const char escaped = text_[at_++];
            switch (escaped) {
                case '"':
                case '\\':
                case '/':
                    out += escaped;
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = hex_quad();
                    if (code >= 0xd800 && code < 0xdc00 && text_.substr(at_, 2) == "\\u") {
                        at_ += 2;
                        const auto low = hex_quad();
                        if (low < 0xdc00 || low > 0xdfff) fail("a lone surrogate");
                        code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
                    } else if (code >= 0xd800 && code <= 0xdfff) {
                        fail("a lone surrogate");
                    }
                    append_utf8(code, out);
                    break;
                }
                default:
                    fail("an unknown escape");
            }
        }
    }

    json_value parse_number() {
        const auto start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const auto digits_start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
        if (at_ == digits_start) fail("unexpected character");
        if (text_[digits_start] == '0' && at_ - digits_start > 1) fail("a number with a leading zero");
        if (at_ < text_.size() && text_[at_] == '.') {
            ++at_;
            const auto fraction = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            if (at_ == fraction) fail("a number without digits after its point");
        }
        if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
            ++at_;
            if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
            const auto exponent = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            if (at_ == exponent) fail("a number without digits in its exponent");
        }
        double value = 0;
        auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
        if (error != std::errc{} || end != text_.data() + at_) fail("a number out of range");
        return value;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::string write_json(const json_value& value) {
    std::string out;
    write_value(value, out);
    return out;
}

json_value parse_json(std::string_view text) { return reader(text).document(); }

}  // namespace vorlix::audit
