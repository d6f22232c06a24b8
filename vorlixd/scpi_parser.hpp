#pragma once

// One message of a client, split into its program units. A unit's header
// is given as its whole path from the root: "ROUT:CLOS (@1101);OPEN (@1101)"
// gives ROUT CLOS and ROUT OPEN, as a unit after ';' continues at the node
// of the one before it and ";:" returns to the root. Common commands
// (*IDN?) leave the node as it was.

#include <string>
#include <string_view>
#include <vector>

namespace vorlixd {

struct scpi_parameter {
    enum class kind { word, string, expression };
    kind type = kind::word;
    // A word or number as written; a string without its quotes (doubled
    // quotes made single); an expression with its parentheses.
    std::string text;

    bool operator==(const scpi_parameter&) const = default;
};

struct program_unit {
    // The mnemonics from the root, as written; "*IDN" for a common command.
    std::vector<std::string> path;
    // The mnemonics as written, without the node they continue at.
    std::vector<std::string> written;
    bool query = false;
    std::vector<scpi_parameter> parameters;

    bool operator==(const program_unit&) const = default;
};

// Throws scpi_error (-102) for anything that is no message; an empty line
// gives no unit.
std::vector<program_unit> parse_message(std::string_view line);

}  // namespace vorlixd
