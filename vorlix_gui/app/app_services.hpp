#pragma once

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/window_scale.hpp"
#include "environment/platform/bundle.hpp"
#include "tk/file_dialogs.hpp"
#include "tk/message_boxes.hpp"
#include "tk/text_prompts.hpp"
#include "vorlix/installed_tubes.hpp"
#include "vorlix/port_enumerator.hpp"
#include "vorlix/serial_port.hpp"

namespace vorlix_gui {

// What the window takes from outside. Empty members get the real ones:
// the real serial ports, the system's port list, Tk's message boxes, file
// dialogs and text prompts, the bundle of the running executable, the local time of day.
struct app_services {
    vorlix::port_opener open_port;  // each connection's port; its link writes to the console
    vorlix::port_enumerator comports;
    std::shared_ptr<tk::message_boxes> message_boxes;
    std::shared_ptr<tk::file_dialogs> file_dialogs;
    std::shared_ptr<tk::text_prompts> text_prompts;
    std::function<bundle_location()> locate_bundle;
    std::function<std::string()> time_of_day;  // "18:40:12"
    std::function<vorlix::tube_folders()> tube_folders;
    std::ostream* console = &std::cout;
    std::ostream* error_report = &std::cerr;  // background errors of the actions
    std::string argv0;                        // the program's name as started
    std::optional<window_scale> scale;        // --scale; empty: as on a 96-dpi screen
};

}  // namespace vorlix_gui
