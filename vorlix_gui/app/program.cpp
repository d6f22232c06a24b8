// The vorlix_gui program: its options first, then the window until it is closed.

#include <exception>
#include <iostream>

#include "app/command_line.hpp"
#include "app/window_main.hpp"
#include "environment/bundle.hpp"
#include "environment/console_output.hpp"
#include "environment/script_library.hpp"
#include "environment/utf8_text.hpp"
#include "vorlix/errors.hpp"

int main(int argc, char* argv[]) {
    vorlix_gui::route_console_output();
    if (auto exit_status = vorlix_gui::handle_command_line(argc, argv, std::cout, std::cerr)) return *exit_status;
    try {
        vorlix_gui::use_bundled_script_library(vorlix_gui::path_from_utf8(vorlix_gui::locate_bundle().working_dir));
        vorlix_gui::main(argc > 0 ? argv[0] : "");
        return 0;
    } catch (const std::exception& error) {
        vorlix_gui::report_fatal_error("vorlix_gui: " + vorlix::describe_error(error));
        return 1;
    }
}
