#pragma once

// A tube type of the user's own in one step: NAME.toml in the user's tube
// folder, started from a type of the library or blank. Whatever it starts
// from, its pins are the user's to check against a data sheet: a copy of
// another type is only the nearest guess at this one.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vorlix/tube_library.hpp"
#include "vorlix/tube_setup.hpp"

namespace vorlix {

// The text of a file for a type of this name with nothing known yet: every
// key there, the optional ones commented out, every pin NULL and nc. Filled
// in, it is a setup; until then it wires nothing.
std::string blank_tube_text(const std::string& name);

// A type of the library as the start of one called name: without its
// sources, aliases and notes, which are that type's own.
tube_setup tube_like(const tube_setup& type, const std::string& name);

// The text of a file for this setup, headed by what it was made from
// ("made from the library's 6V6GT") and the advice to check every pin.
std::string new_tube_text(const tube_setup& setup, const std::string& made_from);

// Throws setup_error when name cannot be a new type of the user's: it is
// not plain, a user's file (usable or skipped) already stands for it, or
// it is a shipped type's name (allowed with replace) or alias (never: a
// user's type takes a shipped one's place by its name).
void check_new_tube_name(const tube_library& library, const std::string& name, bool replace);

// Writes text as NAME.toml into the user's folder, made if missing, after
// check_new_tube_name; returns the file. Never in place of a file that is
// there: throws setup_error naming it, whose code is
// std::errc::file_exists. Throws setup_error also when there is no user
// folder or it cannot be made.
std::filesystem::path write_new_tube(const tube_library& library, const std::optional<std::filesystem::path>& folder,
                                     const std::string& name, std::string_view text, bool replace);

// The one step: like a type of the library (name or alias, any letter
// case) when like is given, else blank. Throws as write_new_tube, and
// unknown_tube or refused_tube for like.
std::filesystem::path new_tube_file(const tube_library& library, const std::optional<std::filesystem::path>& folder,
                                    const std::string& name, const std::optional<std::string>& like, bool replace);

}  // namespace vorlix
