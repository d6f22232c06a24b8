#include "app/window_main.hpp"

#include "app/vorlix_main_app.hpp"
#include "environment/platform/dpi_awareness.hpp"
#include "tk/interpreter.hpp"

namespace vorlix_gui {

int main(const std::string& argv0, const window_options& options) {
    // Only a window that scales itself may tell Windows so; by default
    // Windows enlarges the 96-dpi window as it always has.
    if (options.scale) declare_per_monitor_dpi_awareness();
    tk::interpreter root("vorlix_gui");
    app_services services;
    services.argv0 = argv0;
    services.scale = options.scale;
    VorlixMainApp app(root, std::move(services));
    root.main_loop();
    return app.exit_status();
}

}  // namespace vorlix_gui
