#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "history_options.hpp"
#include "vorlix/serial_port.hpp"
#include "vorlix/tube_catalogue.hpp"

namespace vorlix {

// --history, --status or --verify-history on the audit log this process
// writes to. Returns the exit status. serial_number is -s, port -p.
int run_history_command(const history_options& options, const std::optional<std::string>& serial_number,
                        const std::string& port, const port_opener& open, const tube_catalogue& tubes,
                        std::ostream& out, std::ostream& err, const std::string& prog);

}  // namespace vorlix
