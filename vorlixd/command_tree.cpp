#include "command_tree.hpp"

#include <array>
#include <string>
#include <vector>

#include "scpi_error.hpp"
#include "vorlix/text.hpp"

namespace vorlixd {

namespace {

struct node {
    std::string_view long_form;  // "ROUTe": the capitals are the short form
    bool optional = false;
};

std::vector<node> nodes_of(std::string_view pattern) {
    std::vector<node> nodes;
    std::size_t at = 0;
    while (at < pattern.size()) {
        bool optional = false;
        if (pattern[at] == '[') {
            optional = true;
            ++at;
        }
        if (pattern[at] == ':') ++at;
        const auto end = pattern.find_first_of(":[]", at);
        const auto stop = end == std::string_view::npos ? pattern.size() : end;
        nodes.push_back({pattern.substr(at, stop - at), optional});
        at = stop;
        if (at < pattern.size() && pattern[at] == ']') ++at;
    }
    return nodes;
}

bool mnemonic_matches(std::string_view long_form, std::string_view written) {
    std::string short_form;
    for (char c : long_form)
        if (c == '*' || (c >= 'A' && c <= 'Z')) short_form += c;
    const auto upper = vorlix::ascii_upper(std::string(written));
    return upper == short_form || upper == vorlix::ascii_upper(std::string(long_form));
}

bool matches_from(const std::vector<node>& nodes, std::size_t n, const std::vector<std::string>& path, std::size_t p) {
    if (n == nodes.size()) return p == path.size();
    if (nodes[n].optional && matches_from(nodes, n + 1, path, p)) return true;
    return p < path.size() && mnemonic_matches(nodes[n].long_form, path[p]) && matches_from(nodes, n + 1, path, p + 1);
}

struct entry {
    std::string_view header;
    command_id command;
    bool takes_command;
    bool takes_query;
};

constexpr std::array<entry, 28> commands = {{
    {"*IDN", command_id::idn, false, true},
    {"*RST", command_id::rst, true, false},
    {"*CLS", command_id::cls, true, false},
    {"*ESE", command_id::ese, true, true},
    {"*ESR", command_id::esr, false, true},
    {"*OPC", command_id::opc, true, true},
    {"*SRE", command_id::sre, true, true},
    {"*STB", command_id::stb, false, true},
    {"*TST", command_id::tst, false, true},
    {"*WAI", command_id::wai, true, false},
    {"STATus:OPERation[:EVENt]", command_id::operation_status, false, true},
    {"STATus:QUEStionable[:EVENt]", command_id::questionable_status, false, true},
    {"STATus:PRESet", command_id::status_preset, true, false},
    {"SYSTem:ERRor[:NEXT]", command_id::error_next, false, true},
    {"SYSTem:VERSion", command_id::version, false, true},
    {"SYSTem:WARNing", command_id::warning, false, true},
    {"SYSTem:PASSword[:CENable]", command_id::password, true, false},
    {"SYSTem:LOCK:REQuest", command_id::lock_request, false, true},
    {"SYSTem:LOCK:RELease", command_id::lock_release, true, false},
    {"SYSTem:LOCK:OWNer", command_id::lock_owner, false, true},
    {"ROUTe:CLOSe", command_id::close, true, true},
    {"ROUTe:CLOSe:STATe", command_id::close_state, false, true},
    {"ROUTe:OPEN", command_id::open, true, false},
    {"ROUTe:OPEN:ALL", command_id::open_all, true, false},
    {"ROUTe:TUBE", command_id::tube, true, true},
    {"OUTPut[:STATe]", command_id::output, true, true},
    {"OUTPut:GSHort[:STATe]", command_id::grid_short, true, true},
    {"OUTPut:WARMup", command_id::warm_up, true, false},
}};

std::string written_header(const program_unit& unit) {
    std::string text;
    for (const auto& mnemonic : unit.path) text += (text.empty() || mnemonic.front() == '*' ? "" : ":") + mnemonic;
    return text + (unit.query ? "?" : "");
}

}  // namespace

bool header_matches(std::string_view pattern, const std::vector<std::string>& path) {
    return matches_from(nodes_of(pattern), 0, path, 0);
}

command_id resolve(const program_unit& unit) {
    for (const auto& known : commands) {
        // "ROUT:OPEN (@1403);ROUT:CLOS (@1303)": a unit that names no command
        // where it continues is taken from the root, as clients write it.
        if (!header_matches(known.header, unit.path) && !header_matches(known.header, unit.written)) continue;
        if (unit.query ? known.takes_query : known.takes_command) return known.command;
        throw scpi_error(code::undefined_header,
                         written_header(unit) + (unit.query ? " is no query" : " is a query only"));
    }
    throw scpi_error(code::undefined_header, written_header(unit));
}

bool is_change(command_id command, bool query) {
    if (query) return false;
    switch (command) {
        case command_id::rst:
        case command_id::close:
        case command_id::open:
        case command_id::open_all:
        case command_id::tube:
        case command_id::output:
        case command_id::grid_short:
        case command_id::warm_up:
            return true;
        default:
            return false;
    }
}

}  // namespace vorlixd
