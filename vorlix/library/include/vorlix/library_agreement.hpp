#pragma once

// A setup file that names a type of the tube library (tube = "12AX7", or an
// alias) says it is for that tube, so its roles must be the library's: a
// file that calls the 12AX7's heater pin a plate would have the rules
// judge a tube that is not in the socket. A file in the library's own
// folders is the library (a user's file in place of a shipped type among
// them) and is held to nothing.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vorlix/installed_tubes.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix {

// A file whose roles differ from the library's type it names. what() holds
// one line a pin, "LABEL: pin 4 is a heater in the library's 12AX7; this
// file calls it a plate", joined by line feeds.
class library_disagreement : public setup_error {
public:
    library_disagreement(const std::string& label, const std::vector<std::string>& differences);

    const std::vector<std::string>& lines() const noexcept { return lines_; }

private:
    explicit library_disagreement(std::vector<std::string> lines);

    std::vector<std::string> lines_;
};

// Whether two roles of a pin name the same electrode.
bool same_electrode(const pin_role& a, const pin_role& b);

// One line a pin whose roles differ, pin 1 first: "pin 4 is a heater in the
// library's 12AX7; this file calls it a plate". Empty when they agree.
std::vector<std::string> role_differences(const socket_roles& file, const library_tube& type);

// For a type with a tapped heater, whose figures depend on the wiring: one
// line a wiring for which the file gives figures the type does not take,
// "heater_volts = 6.3 is not what its pins make: they wire the library's
// 12AX7 heater in series (pins 4 and 5 on HEATER1 and HEATER2, pin 9
// open), for 12.6 V 0.15 A". Empty when they agree or the file gives none.
std::vector<std::string> heater_differences(const tube_setup& file, const library_tube& type);

// Whether the file lies in the shipped or the user's tube folder.
bool in_library_folders(const std::filesystem::path& file, const tube_folders& folders);

// The library's type of a name or alias, or nothing.
using library_type_finder = std::function<std::optional<library_tube>(std::string_view name)>;

// Throws library_disagreement when the setup, read from file outside the
// library's folders, has roles and names a type of the library whose roles
// differ, or whose tapped heater takes other figures than the file gives. label
// stands for the file in the lines.
void check_agrees_with_library(const tube_setup& setup, const std::filesystem::path& file, const std::string& label,
                               const tube_folders& folders, const library_type_finder& find);

}  // namespace vorlix
