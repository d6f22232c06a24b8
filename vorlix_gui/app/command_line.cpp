#include "app/command_line.hpp"

#include <string_view>

#include "app/constants.hpp"

namespace vorlix_gui {

namespace {

constexpr std::string_view help_text =
    "Usage: vorlix_gui [-h | --help] [-v | --version]\n"
    "\n"
    "Opens the window of the vorlix switching box: a 12 x 7 matrix of pins and\n"
    "sources, the port chooser, the connection test, reset, refresh, output enable,\n"
    "grid short, all off, and tube setup files to open and save. Every change sends\n"
    "the window's whole state to the box.\n"
    "\n"
    "Keys: Escape all off (outputs off, every pin NC), F5 refresh relays, Ctrl+O open\n"
    "a setup (and send it), Ctrl+S save the matrix as a setup, Ctrl+Q close.\n"
    "\n"
    "Options:\n"
    "  -h, --help     print this help and exit\n"
    "  -v, --version  print the version and exit\n";

}  // namespace

std::optional<int> handle_command_line(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            out << help_text;
            return 0;
        }
        if (argument == "-v" || argument == "--version") {
            out << "vorlix_gui " << SW_VERSION << '\n';
            return 0;
        }
        err << "vorlix_gui: unknown argument: " << argument << "\n"
            << "Run with --help for more information.\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace vorlix_gui
