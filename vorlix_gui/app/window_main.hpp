#pragma once

#include <string>

namespace vorlix_gui {

// Opens the window and runs it until the user closes it. Errors of the
// start-up pass to the caller.
void main(const std::string& argv0);

}  // namespace vorlix_gui
