#pragma once

// The window's words about a loaded tube, translated: what a pin is for
// under its number, the line the status shows once the tube is wired, and
// the chooser's entries.

#include <string>
#include <string_view>

#include "app/status_line.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {

// Short words, joined with "+": "plate", "grid2", "k+g3", "heater"; "nc"
// for a pin of the base with nothing there.
std::string pin_role_label(const vorlix::pin_roles& roles);
// A pin past the tube's base: a dash, as the header is greyed as well.
std::string unused_pin_label();

// "EL34: set the heater supply to 6.3 V (1.5 A)", then the notes.
status_text tube_wired(const vorlix::tube_setup& tube);

// While a setup without roles is loaded no wiring rule guards the matrix:
// the title ends in "(rules off)" and the status line starts with
// "rules off: ".
std::string rules_off_title(const std::string& title);
std::string rules_off_status(const std::string& status);

// The chooser's first entry, which leaves tube mode.
std::string no_tube_entry();
// "12AX7 (ECC83, 7025)": the name, then the aliases.
std::string chooser_entry(const vorlix::tube_setup& tube);
// The name or alias an entry or a typed text stands for.
std::string chosen_name(std::string_view entry);

}  // namespace vorlix_gui
