#pragma once

// The vorlix program under test, run as a child process, and the port name
// by which it reaches a simulator's pseudo-terminal. Built natively, that is
// the Linux program and the device itself; built with VORLIX_TOOL_ON_WINE,
// the Windows program under Wine and a COM port of the Wine prefix that
// leads to the device (tests/windows/wine).

#include <string>
#include <vector>

#include "child_process.hpp"

#ifdef VORLIX_TOOL_ON_WINE
#include "wine_com_port.hpp"
#endif

namespace vorlix::e2e {

using testing::child_process;
using testing::run_program;
using testing::run_result;

inline const std::string tool_program = VORLIX_TOOL_PATH;

#ifdef VORLIX_TOOL_ON_WINE

inline constexpr bool tool_on_wine = true;

// How the program names itself at the start of its error lines.
inline const std::string tool_name = "vorlix.exe";

// COM10 and up unless asked otherwise: the names that need Windows' device
// namespace prefix.
class tool_port {
public:
    explicit tool_port(const std::string& device, int first_number = 10) : com_(device, first_number) {}
    const std::string& name() const { return com_.name(); }

private:
    wine_com_port com_;
};

// The Windows program ends its lines with "\r\n"; they come back ended by
// "\n", and a line ended by a bare "\n" is marked so that it fails every
// comparison.
inline std::string unix_lines(const std::string& text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += "<bare line feed>";
        lines += text[i];
    }
    return lines;
}

#else

inline constexpr bool tool_on_wine = false;

inline const std::string tool_name = "vorlix";

class tool_port {
public:
    explicit tool_port(const std::string& device, int = 0) : name_(device) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

inline std::string unix_lines(const std::string& text) { return text; }

#endif

inline run_result run_tool(const std::vector<std::string>& arguments,
                           std::chrono::seconds limit = std::chrono::seconds(30)) {
    auto run = run_program(tool_program, arguments, limit);
    run.out = unix_lines(run.out);
    run.err = unix_lines(run.err);
    return run;
}

}  // namespace vorlix::e2e
