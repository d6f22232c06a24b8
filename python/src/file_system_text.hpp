#pragma once

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace vorlix_python {

// The bytes of a port name or command-line argument as os.fsencode() gives
// them: a str is encoded with the file-system encoding and its surrogate
// escapes turned back into the bytes they stand for; bytes and path-like
// objects are taken as they are. Embedded null bytes raise ValueError.
std::string file_system_bytes(pybind11::handle value);

// The reverse, as os.fsdecode() does: bytes that do not decode become
// surrogate escapes, so a name in an error message round-trips.
pybind11::str file_system_text(std::string_view bytes);

}  // namespace vorlix_python
