#include "vorlix/tube_setup.hpp"

#include <toml++/toml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ascii_stand_in.hpp"
#include "atomic_file.hpp"
#include "key_places.hpp"
#include "setup_file.hpp"
#include "vorlix/number_text.hpp"
#include "vorlix/utf8_path.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix {

namespace {

// A setup is a few hundred bytes; the bound keeps a wrong name (a disk
// image, a log) from being read to its end.
constexpr std::size_t max_file_size = 64 * 1024;

const char* const accepted_names = "{HV1,HV2,NEGV,HEATER1,HEATER2,GND,NULL}";

class setup_reader {
public:
    setup_reader(const std::string& source_name, std::string_view text) : source_name_(source_name), text_(text) {}

    [[noreturn]] void fail(const toml::source_region& where, const std::string& what, std::string hint = {}) const {
        throw setup_error(source_name_ + ":" + std::to_string(where.begin.line) + ":" +
                              std::to_string(where.begin.column) + ": " + what,
                          {}, std::move(hint));
    }

    [[noreturn]] void fail(const std::string& what) const { throw setup_error(source_name_ + ": " + what); }

    std::optional<std::string> text_field(const toml::node& node, const char* key) const {
        const auto* text = node.as_string();
        if (!text) fail(node.source(), std::string(key) + " must be a text in quotes");
        return text->get();
    }

    [[noreturn]] void fail_no_pin_number(const toml::source_region& where, std::string_view written) const {
        fail(where, "\"" + std::string(written) + "\" is no pin number; the pins are 1 to 12");
    }

    // "1" to "12"; "01", "+1" or "1.0" are no pin numbers.
    int pin_number(std::string_view text, const toml::source_region& where) const {
        int pin = 0;
        bool digits = !text.empty() && text.size() <= 2 && text.front() != '0';
        for (std::size_t i = 0; digits && i < text.size(); ++i) {
            digits = text[i] >= '0' && text[i] <= '9';
            pin = pin * 10 + (text[i] - '0');
        }
        if (!digits || pin < 1 || pin > setup_pin_count) fail_no_pin_number(where, text);
        return pin;
    }

    // The parser refuses a key given twice, "12" and "\"12\"" alike, with a
    // text that names neither the key nor the first place.
    [[noreturn]] void fail_given_twice(const redefined_key& twice) const {
        toml::source_region again;
        again.begin = twice.again;
        const std::string first =
            ", first at line " + std::to_string(twice.first.line) + ", column " + std::to_string(twice.first.column);
        if (twice.table == std::vector<std::string>{"pins"} || twice.table == std::vector<std::string>{"roles"}) {
            if (twice.key.size() > 1)
                fail_no_pin_number(again, dotted_key_at(text_, twice.again).value_or(twice.key[0]));
            fail(again, "pin " + std::to_string(pin_number(twice.key[0], again)) + " is given twice" + first);
        }
        std::string name;
        for (const auto& part : twice.key) name += (name.empty() ? "" : ".") + part;
        fail(again, "\"" + name + "\" is given twice" + first);
    }

    // A list of texts, none empty.
    std::vector<std::string> text_list(const toml::node& node, const char* key, const char* example) const {
        const auto* array = node.as_array();
        if (!array) fail(node.source(), std::string(key) + " must be an array of texts in quotes, such as " + example);
        std::vector<std::string> texts;
        for (const auto& element : *array) {
            const auto* text = element.as_string();
            if (!text) fail(element.source(), std::string(key) + " holds texts in quotes, such as " + example);
            if (text->get().empty()) fail(element.source(), std::string(key) + " holds no empty text");
            texts.push_back(text->get());
        }
        return texts;
    }

    double positive_number(const toml::node& node, const char* key, const char* example) const {
        const auto value = node.value<double>();
        if (!node.is_number() || !value || !std::isfinite(*value) || *value <= 0)
            fail(node.source(), std::string(key) + " must be a number above 0, such as " + example);
        return *value;
    }

    base_type read_base(const toml::node& node) const {
        const auto* name = node.as_string();
        const auto base = name ? parse_base(name->get()) : std::nullopt;
        if (!base)
            fail(node.source(),
                 (name ? "unknown base \"" + name->get() + "\"" : std::string("the base must be a name")) +
                     "; a base is one of " + base_names_list());
        return *base;
    }

    void read_parallel_heater(const toml::key& key, const toml::node& value, tube_setup& setup) const {
        if (key == "parallel_heater_volts")
            setup.parallel_heater_volts = positive_number(value, "parallel_heater_volts", "6.3");
        else
            setup.parallel_heater_amps = positive_number(value, "parallel_heater_amps", "0.3");
    }

    // Only a tapped heater has a parallel wiring.
    void require_heater_tap(const toml::key& key, const tube_setup& setup) const {
        const auto tap = [](const pin_roles& roles) {
            return std::any_of(roles.begin(), roles.end(),
                               [](const pin_role& role) { return role.kind == role_kind::heater_tap; });
        };
        if (!setup.roles || std::none_of(setup.roles->begin(), setup.roles->end(), tap))
            fail(key.source(),
                 std::string(key.str()) + " is for a heater with a centre tap, and no pin in [roles] is a heater-tap");
    }

    pin_roles read_pin_roles(const toml::node& value, int pin) const {
        const std::string where = "pin " + std::to_string(pin);
        std::vector<const toml::node*> words;
        if (const auto* array = value.as_array()) {
            if (array->empty()) fail(value.source(), where + " has an empty list of roles; nc says it has none");
            for (const auto& element : *array) words.push_back(&element);
        } else {
            words.push_back(&value);
        }
        pin_roles roles;
        for (const auto* word : words) {
            const auto* text = word->as_string();
            if (!text)
                fail(word->source(), "the role of " + where +
                                         " must be a role in quotes or an array of them, such as \"plate:2\" or "
                                         "[\"cathode\", \"suppressor\"]");
            try {
                roles.push_back(parse_role(text->get()));
            } catch (const role_error& error) {
                fail(word->source(), where + ": " + error.what());
            }
            if (std::find(roles.begin(), roles.end() - 1, roles.back()) != roles.end() - 1)
                fail(word->source(), where + " has the role " + format_role(roles.back()) + " twice");
        }
        for (const auto& role : roles)
            if ((role.kind == role_kind::ic || role.kind == role_kind::nc) && roles.size() > 1)
                fail(value.source(), where + ": " + std::string(role_word(role.kind)) + " is a pin's only role");
        const auto is = [&](role_kind kind) {
            return std::any_of(roles.begin(), roles.end(), [&](const pin_role& role) { return role.kind == kind; });
        };
        // The heater and the cathode of a directly heated tube in one word:
        // either beside it says something else of the same pin.
        if (is(role_kind::filament) && (is(role_kind::heater) || is(role_kind::heater_tap) || is(role_kind::cathode)))
            fail(value.source(), where +
                                     ": a filament is its tube's heater and cathode; it takes no heater or "
                                     "cathode role beside it");
        return roles;
    }

    void read_roles(const toml::node& node, tube_setup& setup) const {
        const auto* table = node.as_table();
        if (!table) fail(node.source(), "roles must be a table: [roles] with lines such as 1 = \"plate\"");
        const int base_pins = setup.base ? base_pin_count(*setup.base) : setup_pin_count;
        socket_roles roles;
        for (const auto& [key, value] : *table) {
            const int pin = pin_number(key.str(), key.source());
            auto given = read_pin_roles(value, pin);
            if (pin > base_pins && given != pin_roles{{role_kind::nc, 1}})
                fail(value.source(), "pin " + std::to_string(pin) + " is past the " + std::to_string(base_pins) +
                                         " pins of the " + std::string(base_name(*setup.base)) +
                                         " base; it can only be nc");
            roles[static_cast<std::size_t>(pin - 1)] = std::move(given);
        }
        setup.roles = std::move(roles);
    }

    void read_pins(const toml::node& node, tube_setup& setup) const {
        const auto* pins = node.as_table();
        if (!pins) fail(node.source(), "pins must be a table: [pins] with lines such as 1 = \"GND\"");
        for (const auto& [key, value] : *pins) {
            const int pin = pin_number(key.str(), key.source());
            const auto* name = value.as_string();
            if (!name) {
                if (const auto dotted = dotted_key_at(text_, key.source().begin))
                    fail_no_pin_number(key.source(), *dotted);
                fail(value.source(), "the source of pin " + std::to_string(pin) + " must be a name in quotes");
            }
            const auto source = parse_command_line_name(name->get());
            if (!source)
                fail(value.source(),
                     "unknown source name \"" + name->get() + "\" for pin " + std::to_string(pin) + "; it must be in " +
                         accepted_names,
                     box_name_hint(name->get()).value_or(""));
            setup.pins[static_cast<std::size_t>(pin - 1)] = *source;
        }
    }

    tube_setup read() const {
        const std::string_view text = text_;
        if (auto zero = text.find('\0'); zero != std::string_view::npos) {
            toml::source_region where;
            where.begin = position_of(text, zero);
            fail(where, "not a text file (a zero byte)");
        }
        toml::table document;
        try {
            const ascii_stand_in copy(text);
            if (!copy.replaced.empty()) (void)toml::parse(copy.text, source_name_);
            document = toml::parse(text, source_name_);
        } catch (const toml::parse_error& error) {
            const auto& begin = error.source().begin;
            const ascii_stand_in copy(text);
            if (copy.replaced_at(begin.line, begin.column))
                fail(error.source(),
                     "a character outside ASCII outside quotes; keys, numbers and names are plain "
                     "ASCII, other text goes in quotes");
            if (error.description().find("cannot redefine") != std::string_view::npos)
                if (const auto twice = find_redefined_key(copy.text, begin.line)) fail_given_twice(*twice);
            fail(error.source(), std::string(error.description()));
        }
        tube_setup setup;
        bool has_pins = false;
        const toml::node* roles = nullptr;
        std::optional<toml::key> parallel_heater_key;
        for (const auto& [key, value] : document) {
            if (key == "tube") {
                setup.tube = text_field(value, "tube");
            } else if (key == "description") {
                setup.description = text_field(value, "description");
            } else if (key == "pins") {
                read_pins(value, setup);
                has_pins = true;
            } else if (key == "aliases") {
                setup.aliases = text_list(value, "aliases", "[\"ECC83\", \"7025\"]");
            } else if (key == "base") {
                setup.base = read_base(value);
            } else if (key == "basing") {
                setup.basing = text_field(value, "basing");
            } else if (key == "heater_volts") {
                setup.heater_volts = positive_number(value, "heater_volts", "6.3");
            } else if (key == "heater_amps") {
                setup.heater_amps = positive_number(value, "heater_amps", "0.3");
            } else if (key == "parallel_heater_volts" || key == "parallel_heater_amps") {
                read_parallel_heater(key, value, setup);
                if (!parallel_heater_key) parallel_heater_key = key;
            } else if (key == "heater_amps_max") {
                setup.heater_amps_max = positive_number(value, "heater_amps_max", "0.33");
            } else if (key == "sources") {
                setup.sources = text_list(value, "sources", "[\"maker, data sheet, year\"]");
            } else if (key == "notes") {
                setup.notes = text_field(value, "notes");
            } else if (key == "roles") {
                roles = &value;
            } else {
                fail(key.source(), "unknown key \"" + std::string(key.str()) +
                                       "\"; a setup holds tube, description, aliases, base, basing, heater_volts, "
                                       "heater_amps, heater_amps_max, parallel_heater_volts, parallel_heater_amps, "
                                       "sources, notes and the tables [pins] and [roles]");
            }
        }
        if (!has_pins) fail("no table [pins]: a setup names the source of its pins there, such as 1 = \"GND\"");
        // After the base, which says how many pins may have roles.
        if (roles) read_roles(*roles, setup);
        if (parallel_heater_key) require_heater_tap(*parallel_heater_key, setup);
        return setup;
    }

private:
    // Columns count characters, as the parser counts them: UTF-8
    // continuation bytes add none.
    static toml::source_position position_of(std::string_view text, std::size_t offset) {
        toml::source_position position{1, 1};
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++position.line;
                position.column = 1;
            } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                ++position.column;
            }
        }
        return position;
    }

    const std::string& source_name_;
    std::string_view text_;
};

// A basic TOML string: quotes, backslashes and control characters escaped.
std::string toml_string(std::string_view text) {
    std::string result = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                result += "\\\"";
                break;
            case '\\':
                result += "\\\\";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\t':
                result += "\\t";
                break;
            case '\r':
                result += "\\r";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escaped[7];
                    std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
                    result += escaped;
                } else {
                    result += static_cast<char>(c);
                }
        }
    }
    return result + "\"";
}

// ["a", "b"], or one text a line.
std::string toml_array(const std::vector<std::string>& texts, bool one_a_line) {
    if (texts.empty()) return "[]";
    std::string result = one_a_line ? "[\n" : "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (one_a_line)
            result += "  " + toml_string(texts[i]) + ",\n";
        else
            result += (i ? ", " : "") + toml_string(texts[i]);
    }
    return result + "]";
}

// The shortest text that reads back as the same number.
std::string toml_number(double value) {
    std::string text = number_text(value);
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

tube_setup parse_setup(std::string_view text, const std::string& source_name) {
    // Windows editors start a UTF-8 file with a byte-order mark; the parser
    // counts no column for it either.
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    return setup_reader(source_name, text).read();
}

tube_setup load_setup(const std::filesystem::path& file) {
    const std::string name = utf8_from_path(file);
    const std::string text = read_setup_file(file, name, max_file_size);
    if (text.size() > max_file_size)
        throw setup_error(name + ": too large for a setup file (more than " + std::to_string(max_file_size) +
                          " bytes)");
    return parse_setup(text, name);
}

std::string format_setup(const tube_setup& setup) {
    std::string text = "# vorlix tube setup\n";
    if (setup.tube) text += "tube = " + toml_string(*setup.tube) + "\n";
    if (setup.description) text += "description = " + toml_string(*setup.description) + "\n";
    if (setup.aliases) text += "aliases = " + toml_array(*setup.aliases, false) + "\n";
    if (setup.base) text += "base = " + toml_string(base_name(*setup.base)) + "\n";
    if (setup.basing) text += "basing = " + toml_string(*setup.basing) + "\n";
    if (setup.heater_volts) text += "heater_volts = " + toml_number(*setup.heater_volts) + "\n";
    if (setup.heater_amps) text += "heater_amps = " + toml_number(*setup.heater_amps) + "\n";
    if (setup.parallel_heater_volts)
        text += "parallel_heater_volts = " + toml_number(*setup.parallel_heater_volts) + "\n";
    if (setup.parallel_heater_amps) text += "parallel_heater_amps = " + toml_number(*setup.parallel_heater_amps) + "\n";
    if (setup.heater_amps_max) text += "heater_amps_max = " + toml_number(*setup.heater_amps_max) + "\n";
    if (setup.sources) text += "sources = " + toml_array(*setup.sources, true) + "\n";
    if (setup.notes) text += "notes = " + toml_string(*setup.notes) + "\n";
    text += "\n[pins]\n";
    for (int pin = 1; pin <= setup_pin_count; ++pin) {
        const auto source = setup.pins[static_cast<std::size_t>(pin - 1)];
        text += std::to_string(pin) + (pin < 10 ? "  = " : " = ") + toml_string(command_line_name(source)) + "\n";
    }
    if (setup.roles) {
        text += "\n[roles]\n";
        for (int pin = 1; pin <= setup_pin_count; ++pin) {
            const auto& roles = (*setup.roles)[static_cast<std::size_t>(pin - 1)];
            if (roles.empty()) continue;
            std::vector<std::string> words;
            for (const auto& role : roles) words.push_back(format_role(role));
            text += std::to_string(pin) + (pin < 10 ? "  = " : " = ") +
                    (words.size() == 1 ? toml_string(words.front()) : toml_array(words, false)) + "\n";
        }
    }
    return text;
}

void save_setup(const std::filesystem::path& file, const tube_setup& setup) {
    write_setup_file(file, utf8_from_path(file), format_setup(setup));
}

void create_setup_file(const std::filesystem::path& file, std::string_view text) {
    create_file(file, utf8_from_path(file), text);
}

void replace_text_file(const std::filesystem::path& file, std::string_view text) {
    replace_file(file, utf8_from_path(file), text);
}

}  // namespace vorlix
