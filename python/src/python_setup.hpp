#pragma once

// Tube setups as Python sees them: one read from a file, or a type of the
// tube library, which is a setup with where it came from.

#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <vector>

#include "vorlix/tube_setup.hpp"

namespace vorlix_python {

struct python_setup {
    vorlix::tube_setup setup;
    // The file's name as given or found, as bytes; the rules' lines name it.
    std::string file;
};

struct python_library_tube : python_setup {
    bool user_file = false;
    bool replaces_shipped = false;
};

// The pins' sources as the file writes them ("HV1", "NEGV", "NULL"), pin 1
// first.
std::vector<std::string> pin_names(const vorlix::tube_setup& setup);

// Reads a setup file (str, bytes or path) without holding the interpreter.
python_setup read_python_setup(pybind11::handle path);

// A setup object as it is, anything else read as a setup file's path.
python_setup setup_argument(pybind11::handle setup_or_path);

// A setup file outside the library that names one of its types is held to
// that type's roles (vorlix::library_disagreement otherwise); when the
// library cannot be read to tell, a RuntimeWarning says so.
void hold_to_library(const python_setup& setup);

// The library: the shipped folder, then the user's. Its files are read
// without holding the interpreter; errors are those of the library.
// With a pattern, the types whose name or an alias contains it, any case.
std::vector<python_library_tube> library_tubes(const std::string& pattern);
python_library_tube library_tube_named(const std::string& name);

// vorlix --new-tube: NAME.toml written into the user's folder, its path
// given back.
pybind11::str new_library_tube(const std::string& name, const std::optional<std::string>& like, bool replace);

}  // namespace vorlix_python
