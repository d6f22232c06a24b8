#pragma once

#include <ostream>
#include <string>

#include "tube_options.hpp"
#include "vorlix/tube_catalogue.hpp"

namespace vorlix {

// --new-tube NAME [--like TYPE] [--replace]: writes NAME.toml into the
// user's tube folder and prints its path, then the advice to check every
// pin against a data sheet; or, on err, why it did not. Returns 0, or 2
// when nothing was written.
int new_tube_command(const tube_options& options, const tube_catalogue& tubes, const std::string& prog,
                     std::ostream& out, std::ostream& err);

}  // namespace vorlix
