#pragma once

#include <optional>
#include <ostream>

namespace vorlix_gui {

// The program's options, handled before any window exists: -h/--help and
// -v/--version print and give exit status 0, each acting as soon as it is
// met; anything else on the command line is a usage error (status 2). No
// arguments: empty, the window opens.
std::optional<int> handle_command_line(int argc, const char* const argv[], std::ostream& out, std::ostream& err);

}  // namespace vorlix_gui
