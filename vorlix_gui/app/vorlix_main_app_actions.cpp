// The actions behind the window's controls. The road of one click, on pin
// 3's HV1 cell: Tk stores 1 in pin 3's variable and runs the Tcl command
// that action_command made for apply_vorlix_settings; the action reads the
// port from the combo box, connects a new link (identification), sends
// reset, oe/od, the twelve pins and the grid short, and lets the link go,
// which closes the port. An exception that leaves it becomes a Tcl error
// and reaches the background error report; the event loop goes on.

#include <string>

#include "app/constants.hpp"
#include "app/port_choice.hpp"
#include "app/vorlix_main_app.hpp"
#include "environment/translation.hpp"
#include "vorlix/box_ports.hpp"

namespace vorlix_gui {

namespace {

const char* const connection_error = N_("No Vorlix detected or connection to Vorlix error.");

}  // namespace

std::string VorlixMainApp::take_port_name() {
    std::string port;
    try {
        port = port_name_from(combo_vorlix_port.value().get());
    } catch (...) {
        // Whatever went wrong, there is no port name; connect then fails on it.
        port.clear();
    }
    print("vorlix COM:", port);
    return port;
}

// A new link connected to the port, or none once the error box has been
// shown: whatever made the connection fail, the user sees the same box.
std::unique_ptr<vorlix::vorlix_comm> VorlixMainApp::connect_or_report(const std::string& port) {
    auto link = services_.make_link();
    try {
        link->connect(port);
    } catch (...) {
        services_.message_boxes->show_error(_("Error"), _(connection_error));
        return nullptr;
    }
    return link;
}

void VorlixMainApp::apply_vorlix_settings() {
    print("Apply settings to vorlix");
    const std::string port = take_port_name();

    auto link = connect_or_report(port);
    if (!link) return;

    try {
        print("Reset crossbar");
        link->setx("reset");
        link->setx(vorlix_output_enable.get() != 0 ? "oe" : "od");
        for (int pin = 1; pin <= PIN_COUNT; ++pin) {
            const int source = vorlix_rb_matrix[static_cast<std::size_t>(pin - 1)].get();
            const std::string assignment =
                std::to_string(pin) + " " + std::string(VORLIX_SOURCE_NAME.at(static_cast<std::size_t>(source)));
            print(assignment);
            link->setx(assignment);
        }
        link->setgs(vorlix_grid_short_enable.get() != 0 ? "on" : "off");
    } catch (...) {
        // The box may now hold only part of what the window shows: say so,
        // with the port already released, and let the error be reported.
        link.reset();
        services_.message_boxes->show_error(_("Error"), _("Sending the settings to Vorlix failed."));
        throw;
    }
}

void VorlixMainApp::bt_reset_pin_matrix_pressed() {
    print("Reset pin matrix pressed");
    for (const auto& pin : vorlix_rb_matrix) pin.set(0);
    apply_vorlix_settings();
}

void VorlixMainApp::cbbx_vorlix_com_clicked() {
    const std::vector<std::string> entries = vorlix::box_list_entries(services_.comports());
    combo_vorlix_port.value().set_values(entries);
    if (entries.empty()) combo_vorlix_port->set("");
}

void VorlixMainApp::bt_test_vorlix_connection_pressed() {
    const std::string port = take_port_name();

    auto link = connect_or_report(port);
    if (!link) return;
    link->disc();
    services_.message_boxes->show_info(_("Vorlix test ok."));
}

void VorlixMainApp::close() { parent.destroy(); }

}  // namespace vorlix_gui
