#pragma once

// A tube setup file: which source each of the twelve socket pins gets, with
// an optional tube name and description. The format is TOML:
//
//     # 6SN7 double triode
//     tube = "6SN7"
//     description = "Medium-mu double triode, octal base"
//
//     [pins]
//     1 = "NEGV"       # grid 2
//     2 = "HV1"
//     7 = "heater1"
//
// `tube` and `description` are optional texts. The table `pins` must be
// there; its keys are pin numbers 1 to 12 (no leading zero), its values the
// command-line source names (HV1, HV2, NEGV, HEATER1, HEATER2, GND, NULL) in
// any letter case. A pin left out is NULL; a pin given twice ("12" and
// 12 alike) is an error.
//
// What the tube is, all optional: `aliases` (texts: other type names),
// `base` (UX4, UX5, UX6, B7G, noval, octal, loctal, magnoval), `basing`
// (a text: the basing code a source gives, such as "9A"), `heater_volts`,
// `heater_amps` (the nominal current) and `heater_amps_max` (numbers above
// 0), `sources` (texts: where the pinout
// comes from), `notes` (a text shown before sending), and the table
// `roles`, keyed like `pins`, whose values are a role or an array of roles
// (`3 = ["cathode:2", "suppressor:2"]`); with [roles], a pin it leaves out
// is nc, and a pin past the base can only be nc.
//
// A heater with a tap (a pin whose role is heater-tap) has a second pair of
// figures for its halves in parallel, `parallel_heater_volts` and
// `parallel_heater_amps`; heater_volts and heater_amps are then its
// figures in series. Without the parallel pair, heater_volts and
// heater_amps are those of the wiring the file's pins make.
//
// Any other key is an error, and so is a character outside ASCII anywhere
// but in a string or a comment; a UTF-8 byte-order mark at the very start
// is allowed.

#include <array>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "vorlix/vocabulary.hpp"

namespace vorlix {

inline constexpr int setup_pin_count = pin_count;

struct tube_setup {
    std::optional<std::string> tube;
    std::optional<std::string> description;
    // Read from the file's names once; a pin left out is NULL.
    socket_sources pins{};

    std::optional<std::vector<std::string>> aliases;
    std::optional<base_type> base;
    std::optional<std::string> basing;
    std::optional<double> heater_volts;
    std::optional<double> heater_amps;
    std::optional<double> parallel_heater_volts;
    std::optional<double> parallel_heater_amps;
    std::optional<double> heater_amps_max;
    std::optional<std::vector<std::string>> sources;
    std::optional<std::string> notes;
    // Present when the file has [roles]; a pin it leaves out has none (nc).
    std::optional<socket_roles> roles;

    bool operator==(const tube_setup&) const = default;
};

// A file that cannot be read or is no valid setup. The text names the file
// and, where the fault has a place in it, the line and column:
// "FILE:LINE:COLUMN: what is wrong". code() is the system's error when the
// file could not be read or written, else empty. hint() is advice on how to
// mend it where there is some (a box's source name written for the
// command line's), else empty.
class setup_error : public std::runtime_error {
public:
    explicit setup_error(const std::string& text, std::error_code code = {}, std::string hint = {})
        : std::runtime_error(text), code_(code), hint_(std::move(hint)) {}

    const std::error_code& code() const noexcept { return code_; }
    const std::string& hint() const noexcept { return hint_; }
    // The text, and "hint: ..." on a line of its own below it when there is
    // a hint: for a message box or an exception's text.
    std::string text_with_hint() const { return hint_.empty() ? what() : what() + std::string("\nhint: ") + hint_; }

private:
    std::error_code code_;
    std::string hint_;
};

// Reads a setup from text; source_name stands for the file in messages.
tube_setup parse_setup(std::string_view text, const std::string& source_name);

// Reads a setup file. Throws setup_error, also for a name that leads to no
// regular file (a pipe, a terminal, a serial port), which is never read.
tube_setup load_setup(const std::filesystem::path& file);

// The setup as a file's text, every pin written out; parse_setup gives the
// same setup back.
std::string format_setup(const tube_setup& setup);

// Writes the setup to the file, replacing it whole or not at all: a failed
// save leaves the old file as it was, and says so. A symbolic link is
// written through, and the old file keeps its mode. A pipe, a terminal or a
// port is refused. Throws setup_error.
void save_setup(const std::filesystem::path& file, const tube_setup& setup);

// Writes text as a new file, whole or not at all, never in place of one
// that is there (not even one that appears while it is written): throws
// setup_error, whose code is std::errc::file_exists for that.
void create_setup_file(const std::filesystem::path& file, std::string_view text);

// Replaces a file's text whole or not at all, as save_setup does, for a
// file of any text. Throws setup_error.
void replace_text_file(const std::filesystem::path& file, std::string_view text);

}  // namespace vorlix
