#pragma once

// The window's words about a loaded tube, translated: what a pin is for
// under its number, the line the status shows once the tube is wired, the
// heater question and the chooser's entries.

#include <optional>
#include <string>
#include <string_view>

#include "app/status_line.hpp"
#include "tk/message_boxes.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/vocabulary.hpp"
#include "vorlix/wiring_rules.hpp"

namespace vorlix_gui {

// The label of the pin's roles under its number: "p", "g(2)", "k+g3", "nc"
// for a pin of the base with nothing there; a label too wide for the
// column puts each role on a line of its own.
std::string pin_role_label(const vorlix::socket_roles& tube, int pin);
// "Pin 4 of the 12AX7 is a heater: HV1 there would destroy the tube.", in
// the window's language; without a tube name "Pin 4 is a heater: ...".
std::string finding_sentence(const vorlix::wiring_violation& finding, const std::string& tube);
// A pin past the tube's base: a dash, as the header is greyed as well.
std::string unused_pin_label();

// "EL34: set the heater supply to 6.3 V (1.5 A)", for a filament what it
// asks of that supply, then the notes. A tapped heater's figures are those
// of the wiring the tube's pins make.
status_text tube_wired(const vorlix::tube_setup& tube);

// The heater voltage to confirm before the outputs go on, for the wiring
// of the tube's pins (the 12AX7's 12.6 V in series, 6.3 V in parallel);
// empty when the tube does not give it.
std::optional<double> heater_volts_to_confirm(const vorlix::tube_setup& tube);
// "Heater supply set to 6.3 V?", answered Yes (0) or No (1, the default).
tk::question heater_question(const vorlix::tube_setup& tube, double volts);
// What the status said after a sent wiring, then the rules' warnings on
// it: "...: settings applied at 12:00:00. Warning: Pin 7 of the 12AX7 is a
// control grid: GND there ...".
status_text wiring_warned(const std::string& before, const std::string& warnings);
// The same with what an incomplete wiring still lacks: "...: settings
// applied at 12:00:00. Still missing before Output enable: Pin 5 of the
// 12AX7 is a heater: NULL there ...".
status_text wiring_missing(const std::string& before, const std::string& missing);
// A wiring still being built was cleared before the rules went: "...:
// settings applied at 12:00:00. The wiring of the 12AX7 was not complete:
// every pin was put on NC first."
status_text wiring_put_on_nc(const std::string& before, const std::string& tube);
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
