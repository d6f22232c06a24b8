#pragma once

#include <pybind11/pybind11.h>

namespace vorlix_python {

// Adds DecodeError, EncodeError and SetupError to the module and maps the
// link's errors to Python's: an empty reply to OSError without message, the
// serial facility's errors to OSError with its text (and errno, where the
// system gave one, so that the subclass such as FileNotFoundError is
// raised), a malformed identification line to IndexError, a setup file that
// cannot be read to OSError with errno, one that is no valid setup to
// SetupError, and every other std::runtime_error to RuntimeError.
void register_error_translation(pybind11::module_& module);

}  // namespace vorlix_python
