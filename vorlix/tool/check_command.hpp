#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "vorlix/tube_catalogue.hpp"
#include "vorlix/tube_setup.hpp"

namespace vorlix {

// --check: each item, a setup file or a library type, read and held to its
// tube's wiring rules (a file that names a library type to that type's
// roles too); "ITEM: ok", "ITEM: not checked: ..." for one without roles,
// or one line a fault on out. Returns 2 when any item has faults, else 1
// when any was not checked, else 0.
int check_command(const std::vector<std::string>& items, const tube_catalogue& tubes, std::ostream& out);

// A setup file outside the library that names one of its types must give
// the pins that type's roles: throws library_disagreement otherwise. When
// the library cannot be read to tell, why: "not compared with the tube
// library's 12AX7: ..."; else nothing.
std::optional<std::string> library_unread(const tube_setup& setup, const std::filesystem::path& file,
                                          const std::string& label, const tube_catalogue& tubes);

// Whether --check takes the word for a file rather than a tube
// type's name: it names something that exists, has a folder in it or ends
// in .toml.
bool names_a_file(const std::string& item);

}  // namespace vorlix
