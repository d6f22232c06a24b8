#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "vorlix/tube_catalogue.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/wired_heater.hpp"

namespace vorlix {

// heater_text of the heater as the setup's pins wire it: "6.3 V 0.3 A",
// "5 V 2 A", what is not given left out, empty for neither; for the 12AX7
// 12.6 V 0.15 A in series, 6.3 V 0.3 A in parallel.
std::string heater_text(const tube_setup& setup);

// "(user file)" for a type from the user's folder ("(user file, in place of
// the shipped one)" where it replaces one); empty for a shipped type.
std::string origin_note(const library_tube& tube);

// What --tube prints before it connects: the type and what it is (and the
// origin note, when there is one), its base, the twelve pins with their
// roles and sources, the notes and the heater, and for a filament what it asks
// of the heater supply.
void print_tube_card(const tube_setup& setup, std::ostream& out, const std::string& origin = {});

// --tubes: one type a line, name, aliases (comma-separated, "-" for none),
// base and heater in columns, a user's own file marked.
void print_tube_list(const std::vector<const library_tube*>& tubes, std::ostream& out);

// --tubes [PATTERN]: the list of the library's types whose name or an alias
// contains the pattern in any letter case. Returns the exit status: 0, or
// 2 after an error line for a library that cannot be read.
int list_tubes(const tube_catalogue& tubes, const std::string& pattern, const std::string& prog, std::ostream& out,
               std::ostream& err);

}  // namespace vorlix
