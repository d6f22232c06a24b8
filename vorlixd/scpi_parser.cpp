#include "scpi_parser.hpp"

#include <optional>

#include "scpi_error.hpp"

namespace vorlixd {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_blank(char c) { return c == ' ' || c == '\t'; }

[[noreturn]] void syntax(const std::string& what) { throw scpi_error(code::syntax_error, what); }

class message_reader {
public:
    explicit message_reader(std::string_view text) : text_(text) {}

    std::vector<program_unit> units() {
        std::vector<program_unit> result;
        std::vector<std::string> node;  // where a unit without ':' starts
        skip_blanks();
        if (at_end()) return result;
        while (true) {
            auto unit = read_unit(node);
            result.push_back(std::move(unit));
            skip_blanks();
            if (at_end()) return result;
            if (peek() != ';') syntax("unexpected character " + shown(peek()));
            ++at_;
            skip_blanks();
            if (at_end()) return result;  // a message may end with ';'
        }
    }

private:
    program_unit read_unit(std::vector<std::string>& node) {
        program_unit unit;
        if (peek() == ';') syntax("empty command");
        if (peek() == '*') {
            ++at_;
            unit.path.push_back("*" + read_mnemonic());
            unit.written = unit.path;
        } else {
            bool from_root = false;
            if (peek() == ':') {
                from_root = true;
                ++at_;
            }
            std::vector<std::string> written{read_mnemonic()};
            while (!at_end() && peek() == ':') {
                ++at_;
                written.push_back(read_mnemonic());
            }
            unit.written = written;
            if (!from_root) unit.path = node;
            unit.path.insert(unit.path.end(), written.begin(), written.end());
            node.assign(unit.path.begin(), unit.path.end() - 1);
        }
        if (!at_end() && peek() == '?') {
            unit.query = true;
            ++at_;
        }
        if (at_end() || peek() == ';') return unit;
        if (!is_blank(peek())) syntax("unexpected character " + shown(peek()) + " in a header");
        skip_blanks();
        if (at_end() || peek() == ';') return unit;
        while (true) {
            unit.parameters.push_back(read_parameter());
            skip_blanks();
            if (at_end() || peek() == ';') return unit;
            if (peek() != ',') syntax("unexpected character " + shown(peek()) + " after a parameter");
            ++at_;
            skip_blanks();
        }
    }

    std::string read_mnemonic() {
        if (at_end() || !is_letter(peek())) syntax(at_end() ? "a header ends early" : "a header has " + shown(peek()));
        const auto start = at_;
        while (!at_end() && (is_letter(peek()) || is_digit(peek()) || peek() == '_')) ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    scpi_parameter read_parameter() {
        if (at_end()) syntax("a parameter is missing after ','");
        const char first = peek();
        if (first == '"' || first == '\'') return {scpi_parameter::kind::string, read_string(first)};
        if (first == '(') return {scpi_parameter::kind::expression, read_expression()};
        const auto start = at_;
        while (!at_end() && (is_letter(peek()) || is_digit(peek()) || peek() == '.' || peek() == '+' || peek() == '-' ||
                             peek() == '_'))
            ++at_;
        if (at_ == start) syntax("a parameter has " + shown(first));
        return {scpi_parameter::kind::word, std::string(text_.substr(start, at_ - start))};
    }

    std::string read_string(char quote) {
        ++at_;
        std::string value;
        while (true) {
            if (at_end()) syntax("a string has no closing quote");
            const char c = text_[at_++];
            if (c == quote) {
                if (at_end() || peek() != quote) return value;
                ++at_;
            }
            value += c;
        }
    }

    std::string read_expression() {
        const auto start = at_;
        ++at_;
        while (!at_end() && peek() != ')') {
            if (peek() == '(' || peek() == '"' || peek() == '\'' || peek() == ';')
                syntax("an expression has " + shown(peek()));
            ++at_;
        }
        if (at_end()) syntax("an expression has no closing parenthesis");
        ++at_;
        return std::string(text_.substr(start, at_ - start));
    }

    void skip_blanks() {
        while (!at_end() && is_blank(peek())) ++at_;
    }
    bool at_end() const { return at_ >= text_.size(); }
    char peek() const { return text_[at_]; }

    static std::string shown(char c) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte < 0x7f) return std::string("'") + c + "'";
        static constexpr char hex[] = "0123456789ABCDEF";
        return std::string("byte 0x") + hex[byte >> 4] + hex[byte & 0xf];
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

std::vector<program_unit> parse_message(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    for (char c : line)
        if (static_cast<unsigned char>(c) >= 0x80 || (static_cast<unsigned char>(c) < 0x20 && c != '\t'))
            syntax("the message holds a byte that is no printable ASCII");
    return message_reader(line).units();
}

}  // namespace vorlixd
