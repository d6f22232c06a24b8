#include "argument_scan.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace vorlix {
namespace {

struct value_option {
    std::string_view short_name;
    std::string_view long_name;
};

constexpr std::array<value_option, 2> value_options{{{"-p", "--port"}, {"-s", "--serial"}}};

std::string names_of(const value_option& option) {
    return std::string(option.short_name) + "/" + std::string(option.long_name);
}

// A word the user meant as an option rather than a value; a lone "-" is a
// value.
bool looks_like_option(std::string_view word) { return word.size() > 1 && word.front() == '-'; }

bool is_list(std::string_view word) { return word == "-l" || word == "--list"; }

// The option a word names, and the value written into the same word
// ("-p=X", "-pX", "--port=X").
struct option_word {
    const value_option* option = nullptr;
    std::optional<std::string> attached_value;
};

option_word value_option_in(std::string_view word) {
    for (const auto& option : value_options) {
        if (word == option.short_name || word == option.long_name) return {&option, std::nullopt};
        if (word.starts_with(std::string(option.long_name) + "="))
            return {&option, std::string(word.substr(option.long_name.size() + 1))};
        if (word.starts_with(option.short_name) && !word.starts_with("--")) {
            auto value = word.substr(option.short_name.size());
            if (value.starts_with("=")) value.remove_prefix(1);
            return {&option, std::string(value)};
        }
    }
    return {};
}

scanned_arguments usage_error(std::string text) {
    scanned_arguments result;
    result.next = scanned_arguments::action::usage_error;
    result.error = std::move(text);
    return result;
}

}  // namespace

scanned_arguments scan_arguments(int argc, const char* const argv[]) {
    std::vector<std::string_view> words;
    for (int i = 1; i < argc; ++i) words.emplace_back(argv[i] ? argv[i] : "");

    scanned_arguments result;
    bool list = false;
    bool only_positional = false;
    // Where each value option last stood in result.args and in how many
    // words, so that a repeated one replaces the earlier.
    struct place {
        std::size_t at;
        std::size_t words;
    };
    std::array<std::optional<place>, value_options.size()> last_at;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto word = words[i];
        if (only_positional) {
            result.args.emplace_back(word);
            continue;
        }
        if (word == "--") {
            only_positional = true;
            result.args.emplace_back(word);
            continue;
        }
        if (word == "-h" || word == "--help") return {scanned_arguments::action::help, {}, {}};
        if (word == "-v" || word == "--version") return {scanned_arguments::action::version, {}, {}};
        if (is_list(word)) {
            list = true;
            result.args.emplace_back(word);
            continue;
        }
        if (word.starts_with("--list=") || word.starts_with("-l="))
            return usage_error("argument -l/--list: takes no value: " + std::string(word));
        auto [option, value] = value_option_in(word);
        if (option == nullptr) {
            result.args.emplace_back(word);
            continue;
        }
        if (!value) {
            if (i + 1 == words.size() || looks_like_option(words[i + 1]))
                return usage_error("argument " + names_of(*option) + ": expected one argument");
            value = std::string(words[++i]);
        }
        auto& last = last_at[static_cast<std::size_t>(option - value_options.data())];
        if (last) {
            const auto begin = result.args.begin() + static_cast<std::ptrdiff_t>(last->at);
            result.args.erase(begin, begin + static_cast<std::ptrdiff_t>(last->words));
            for (auto& other : last_at)
                if (other && other->at > last->at) other->at -= last->words;
        }
        // A value that begins with "-" goes in the option's word, so that the
        // parser does not take it for an option; any other stays a word of its
        // own, since the parser reads an empty "--serial=" as no value.
        const bool own_word = !value->starts_with("-");
        last = place{result.args.size(), own_word ? 2u : 1u};
        if (own_word) {
            result.args.emplace_back(option->long_name);
            result.args.push_back(std::move(*value));
        } else {
            result.args.push_back(std::string(option->long_name) + "=" + *value);
        }
    }
    if (list && !std::all_of(words.begin(), words.end(), is_list))
        return usage_error("argument -l/--list: not allowed with other arguments");
    return result;
}

}  // namespace vorlix
