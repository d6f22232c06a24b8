#include "app/command_line.hpp"

#include <string>
#include <string_view>

#include "app/constants.hpp"

namespace vorlix_gui {

namespace {

constexpr std::string_view help_text =
    "Usage: vorlix_gui [-h | --help] [-v | --version] [--scale auto|FACTOR]\n"
    "\n"
    "Opens the window of the vorlix switching box: a 12 x 7 matrix of pins and\n"
    "sources, a picture of the socket seen from below, the port chooser, the\n"
    "connection test, reset, refresh, output enable, grid short, all off, tube\n"
    "setup files to open and save, and a chooser of the library's tube types.\n"
    "Every change sends the window's whole state to the box.\n"
    "\n"
    "Keys: Escape all off (outputs off, every pin NC), F5 refresh relays, Ctrl+O open\n"
    "a setup (and send it), Ctrl+S save the matrix as a setup, Ctrl+Shift+S save it\n"
    "as a tube type of your own, Ctrl+T choose a tube of the library, Ctrl+Q close.\n"
    "\n"
    "Options:\n"
    "  -h, --help      print this help and exit\n"
    "  -v, --version   print the version and exit\n"
    "  --scale auto    draw the window, its fonts and its picture for the screen's\n"
    "                  own pixels per inch (on Windows, for each monitor's)\n"
    "  --scale FACTOR  draw them FACTOR times as large as on a 96 dpi screen\n"
    "                  (0.5 to 4); without --scale the window is drawn as on a\n"
    "                  96 dpi screen, whatever the screen\n";

void usage_error(std::ostream& err, const std::string& problem) {
    err << "vorlix_gui: " << problem << "\n"
        << "Run with --help for more information.\n";
}

}  // namespace

std::optional<int> handle_command_line(int argc, const char* const argv[], std::ostream& out, std::ostream& err,
                                       window_options& options) {
    constexpr std::string_view scale_option = "--scale";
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
        std::optional<std::string_view> scale_text;
        if (argument == scale_option) {
            if (i + 1 == argc) {
                usage_error(err, "--scale needs a value: auto or a factor");
                return 2;
            }
            scale_text = argv[++i];
        } else if (argument.starts_with(std::string(scale_option) + "=")) {
            scale_text = argument.substr(scale_option.size() + 1);
        }
        if (!scale_text) {
            usage_error(err, "unknown argument: " + std::string(argument));
            return 2;
        }
        options.scale = parse_window_scale(*scale_text);
        if (!options.scale) {
            usage_error(err, "--scale takes auto or a factor from 0.5 to 4, not: " + std::string(*scale_text));
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace vorlix_gui
