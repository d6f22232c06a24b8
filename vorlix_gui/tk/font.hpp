#pragma once

#include <string>

#include "tk/interpreter.hpp"
#include "tk/widget.hpp"

namespace tk {

// Makes the named font as the standard font TkDefaultFont, only bold;
// returns its name.
std::string create_bold_default_font(interpreter& interp, const std::string& name);

}  // namespace tk
