#pragma once

#include <functional>
#include <optional>
#include <ostream>

#include "run_record.hpp"
#include "vorlix/port_enumerator.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix/tube_catalogue.hpp"

namespace vorlix {

// run_vorlix, keeping in the record how far the run with the box got. A
// stop asked for (interruption.hpp) ends the run at the next command with
// interrupted, after the outputs were disabled where the box was connected.
// The tube library is where locate_tubes says.
std::optional<int> run_vorlix(int argc, const char* const argv[], const port_opener& open, std::ostream& out,
                              std::ostream& err, const port_enumerator& enumerate, run_record& record,
                              const std::function<tube_folders()>& locate_tubes = running_tube_folders);

}  // namespace vorlix
