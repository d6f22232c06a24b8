#pragma once

#include <string>

#include "tk/widget.hpp"

namespace tk {

// Runs the command (a name made by tk::command, no arguments) on the event
// sequence ("<Key-Escape>", "<Control-q>") in the widget or any widget
// below it that carries its binding tag; a toplevel's tag reaches every
// widget inside it, whichever has the focus.
void bind_command(const widget& tag, const std::string& sequence, const std::string& command_name);

}  // namespace tk
