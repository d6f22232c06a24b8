#pragma once

#include <ostream>

#include "tk/interpreter.hpp"

namespace tk {

// Replaces Tk's error dialog for errors in event handlers: each error is
// written to err as one line, "Error in <action>: <kind and text>", and the
// event loop goes on. Errors that came from C++ name the action they left
// and are put into words by the interpreter's error describer; plain Tcl
// errors are "in a window action". err must outlive the interpreter.
void install_background_error_report(interpreter& interp, std::ostream& err);

}  // namespace tk
