#pragma once

#include <string>

#include "app/command_line.hpp"

namespace vorlix_gui {

// Opens the window and runs it until the user closes it or a signal ends
// it; returns the program's exit status. Errors of the start-up pass to the
// caller.
int main(const std::string& argv0, const window_options& options = {});

}  // namespace vorlix_gui
