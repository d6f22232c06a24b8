#include "app/window_main.hpp"

#include "app/vorlix_main_app.hpp"
#include "tk/interpreter.hpp"

namespace vorlix_gui {

void main(const std::string& argv0) {
    tk::interpreter root("vorlix_gui");
    app_services services;
    services.argv0 = argv0;
    VorlixMainApp app(root, std::move(services));
    root.main_loop();
}

}  // namespace vorlix_gui
