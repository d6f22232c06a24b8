// The vorlix_gui program: its options first, then the window until it is closed.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/window_main.hpp"
#include "environment/platform/bundle.hpp"
#include "environment/platform/console_output.hpp"
#include "environment/platform/script_library.hpp"
#include "environment/platform/utf8_text.hpp"
#include "vorlix/errors.hpp"

#ifdef _WIN32
#include <memory>
#include <ostream>

#include "vorlix/windows_api.hpp"
#include "vorlix/windows_text.hpp"
#endif

namespace {

int run(int argc, const char* const argv[], std::ostream& out, std::ostream& err) {
    vorlix_gui::window_options options;
    if (auto exit_status = vorlix_gui::handle_command_line(argc, argv, out, err, options)) return *exit_status;
    try {
        vorlix_gui::use_bundled_script_library(vorlix_gui::path_from_utf8(vorlix_gui::locate_bundle().working_dir));
        return vorlix_gui::main(argc > 0 ? argv[0] : "", options);
    } catch (const std::exception& error) {
        vorlix_gui::report_fatal_error("vorlix_gui: " + vorlix::describe_error(error));
        return 1;
    }
}

}  // namespace

#ifdef _WIN32
// The command line in wide characters, UTF-8 from here on.
int wmain(int argc, wchar_t* argv[]) {
    vorlix_gui::route_console_output();
    const std::vector<std::string> arguments = vorlix::utf8_arguments(argc, argv);
    std::vector<const char*> utf8_argv;
    for (const auto& argument : arguments) utf8_argv.push_back(argument.c_str());
    utf8_argv.push_back(nullptr);
    const auto console_out = vorlix::console_text_buffer(STD_OUTPUT_HANDLE);
    const auto console_err = vorlix::console_text_buffer(STD_ERROR_HANDLE);
    std::ostream out_to_console(console_out.get());
    std::ostream err_to_console(console_err.get());
    return run(argc, utf8_argv.data(), console_out ? out_to_console : std::cout,
               console_err ? err_to_console : std::cerr);
}
#else
int main(int argc, char* argv[]) {
    vorlix_gui::route_console_output();
    return run(argc, argv, std::cout, std::cerr);
}
#endif
