#pragma once

// The commands the daemon knows, by their SCPI headers: short or long
// form of each mnemonic in any letter case, the nodes in brackets left out
// or given.

#include <string_view>

#include "scpi_parser.hpp"

namespace vorlixd {

enum class command_id {
    idn,
    rst,
    cls,
    ese,
    esr,
    opc,
    sre,
    stb,
    tst,
    wai,
    operation_status,
    questionable_status,
    status_preset,
    error_next,
    version,
    warning,
    password,
    lock_request,
    lock_release,
    lock_owner,
    close,
    close_state,
    open,
    open_all,
    tube,
    output,
    grid_short,
    warm_up,
};

// What the unit asks for: the command, and whether as a query. Throws
// scpi_error -113 for a header that names none, or a query of a command
// that has none (and the other way round). A unit that names no command
// at the node it continues at is read from the root.
command_id resolve(const program_unit& unit);

// Whether the command changes the box, and so is refused to all but the
// lock's holder.
bool is_change(command_id command, bool query);

// "ROUTe:CLOSe", "OUTPut[:STATe]": does a written path name it?
bool header_matches(std::string_view pattern, const std::vector<std::string>& path);

}  // namespace vorlixd
