#include "socket_of.hpp"

#include <stdexcept>

namespace vorlix::testing {

namespace {

source source_named(const std::string& name) {
    const auto named = parse_command_line_name(name);
    if (!named) throw std::invalid_argument("not a source name: " + name);
    return *named;
}

std::size_t index_of_pin(int pin) {
    if (pin < 1 || pin > pin_count) throw std::invalid_argument("no pin " + std::to_string(pin));
    return static_cast<std::size_t>(pin - 1);
}

}  // namespace

socket_sources sources_of(const std::vector<std::string>& names) {
    std::map<int, std::string> numbered;
    for (std::size_t i = 0; i < names.size(); ++i) numbered[static_cast<int>(i) + 1] = names[i];
    return sources_by_pin(numbered);
}

socket_sources sources_by_pin(const std::map<int, std::string>& names) {
    socket_sources sources;
    sources.fill(source::null);
    for (const auto& [pin, name] : names) sources[index_of_pin(pin)] = source_named(name);
    return sources;
}

socket_roles roles_of(const std::vector<std::vector<std::string>>& words) {
    std::map<int, std::vector<std::string>> numbered;
    for (std::size_t i = 0; i < words.size(); ++i) numbered[static_cast<int>(i) + 1] = words[i];
    return roles_by_pin(numbered);
}

socket_roles roles_by_pin(const std::map<int, std::vector<std::string>>& words) {
    socket_roles roles;
    for (const auto& [pin, pin_words] : words)
        for (const auto& word : pin_words) roles[index_of_pin(pin)].push_back(parse_role(word));
    return roles;
}

}  // namespace vorlix::testing
