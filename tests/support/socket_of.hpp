#pragma once

// A socket's sources and roles written as the words a tube file uses, for
// test fixtures: sources by their command-line names, roles as "plate:2".

#include <map>
#include <string>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlix::testing {

// Pin 1 first; pins left out are NULL. An unknown name throws
// std::invalid_argument.
socket_sources sources_of(const std::vector<std::string>& names);
// The same by pin number, from 1.
socket_sources sources_by_pin(const std::map<int, std::string>& names);

// Pin 1 first; pins left out have none.
socket_roles roles_of(const std::vector<std::vector<std::string>>& words);
// The same by pin number, from 1.
socket_roles roles_by_pin(const std::map<int, std::vector<std::string>>& words);

}  // namespace vorlix::testing
