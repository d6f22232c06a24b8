// The actions behind the window's controls. The road of one click, on pin
// 3's HV1 cell: Tk stores 1 in pin 3's variable and runs the Tcl command
// that action_command made for apply_vorlix_settings; the action reads the
// port from the combo box, connects a new link (identification), sends od,
// reset, the twelve pins, the grid short and, with "Output enable" set, oe,
// and lets the link go, which closes the port. Once that has gone on for
// 150 ms, at the next command, the status line says "Sending to <port>..."
// and the window goes busy (watch cursor); a quicker apply draws neither,
// as drawing them would cost more than the apply. Then it releases the
// window, and the status line, the outputs
// marker and any message box tell the outcome; when nothing reached the box,
// the controls go back to what it holds. An Escape pressed meanwhile runs
// All off next. An exception that leaves it becomes a Tcl error and reaches
// the background error report; the event loop goes on.

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "app/constants.hpp"
#include "app/port_choice.hpp"
#include "app/vorlix_main_app.hpp"
#include "app/window_steps.hpp"
#include "environment/platform/translation.hpp"
#include "tk/busy.hpp"
#include "vorlix/apply_sequences.hpp"
#include "vorlix/audit/link_audit.hpp"
#include "vorlix/audit/log_location.hpp"
#include "vorlix/box_ports.hpp"
#include "vorlix/errors.hpp"
#include "vorlix/step_executor.hpp"
#include "vorlix/vocabulary.hpp"

namespace vorlix_gui {

std::string VorlixMainApp::take_port_name() {
    std::string port;
    try {
        port = port_name_from(combo_vorlix_port.value().get());
    } catch (...) {
        // Whatever went wrong, there is no port name; connect then fails on it.
        port.clear();
    }
    // The action's console lines are fixed by compatibility.
    print("vorlix COM:", port);
    return port;
}

// Whatever made the connection fail, the user sees the same box; its detail
// and the status line give the reason.
namespace {

// The log's last state of the box. A log that cannot be read gives none:
// the start goes on, and the log's first write says what is wrong with it.
std::optional<vorlix::audit::known_state> last_logged_state(const std::string& serial_number) {
    const auto file = vorlix::audit::log_path();
    if (!file) return std::nullopt;
    try {
        return vorlix::audit::last_state(vorlix::audit::read_changes(vorlix::audit::read_lines(*file)).changes,
                                         serial_number);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::unique_ptr<vorlix::vorlix_comm> VorlixMainApp::try_connect(const std::string& port, std::string& reason) {
    auto link = std::make_unique<vorlix::vorlix_comm>(services_.open_port, *services_.console);
    try {
        link->connect(port);
    } catch (const std::exception& error) {
        reason = reason_of(error);
        return nullptr;
    } catch (...) {
        reason = "unknown error";
        return nullptr;
    }
    return link;
}

bool VorlixMainApp::with_link(const std::string& action, const std::string& port, std::string& reason,
                              const link_use& use) {
    tk::busy_when_slow busy(
        parent, busy_delay, [this, &port] { show_status(sending_to(port)); }, keys_kept_while_busy());
    auto link = try_connect(port, reason);
    if (!link) return false;
    if (starting_ && link->sn) before_start_ = last_logged_state(*link->sn);
    vorlix::audit::link_audit audit(*link, {"vorlix_gui", std::string(SW_VERSION)}, port,
                                    tube_mode_.setup() ? tube_mode_.setup()->tube : std::nullopt,
                                    [this](const std::string& warning) {
                                        if (!audit_warned_) audit_warning_ = warning;
                                        audit_warned_ = true;
                                    });
    audit.begin(action);
    try {
        use(*link, busy);
    } catch (...) {
        audit.end(vorlix::audit::failure_outcome(std::current_exception()));
        throw;
    }
    // The actions report their failures themselves; the log hears of the
    // command the box left unanswered.
    audit.end(audit.unanswered() ? "failed: \"" + *audit.unanswered() + "\" was not acknowledged" : "ok");
    return true;
}

vorlix::box_steps VorlixMainApp::settings_steps() const {
    vorlix::matrix_settings settings;
    for (std::size_t pin = 0; pin < settings.wiring.size(); ++pin)
        settings.wiring[pin] = vorlix::window_row_source(vorlix_rb_matrix[pin].get());
    settings.grid_short = vorlix_grid_short_enable.get() != 0;
    settings.enable = vorlix_output_enable.get() != 0;
    return vorlix::matrix_steps(settings);
}

// Escape is the way out whatever the window is doing: pressed while it is
// busy, it runs All off as soon as the window is free.
std::vector<tk::kept_key> VorlixMainApp::keys_kept_while_busy() {
    return {{"<Key-Escape>", action_command(&VorlixMainApp::bt_all_off_pressed, "bt_all_off_pressed")}};
}

void VorlixMainApp::apply_vorlix_settings() {
    print("Apply settings to vorlix");
    // A change during a warm-up ends it, with nothing of it sent.
    if (stop_warm_up()) return;
    const std::string port = take_port_name();
    const bool outputs_enabled = vorlix_output_enable.get() != 0;

    const vorlix::box_steps steps = settings_steps();
    std::string reason;
    sent_steps sent;
    box_report box;
    // The port is released before the user hears of the outcome.
    const bool connected =
        with_link(apply_action_, port, reason, [&](vorlix::vorlix_comm& link, tk::busy_when_slow& busy) {
            box = report_of(link);
            sent = send_steps(link, busy, steps);
        });
    status_shows_boxes_ = false;

    if (!connected) {
        show_controls(settled_);
        show_status(nothing_sent(port, reason));
        services_.message_boxes->show_error(_("Error"), _(connection_error), connection_detail(port, reason));
        return;
    }
    if (sent.failure) {
        reason = reason_of_failure(sent.failure);
        // Any acknowledgement may have been another command's.
        const bool out_of_step = answers_were_out_of_step(sent.failure);
        if (sent.made_dead && sent.not_dead.empty()) show_dead_socket();
        if (out_of_step) {
            show_status(answers_out_of_step(reason, sent.not_dead));
            show_outputs(outputs_state::unknown);
        } else if (sent.made_dead) {
            show_status(made_dead_after(sent.failed_command, reason, sent.not_dead));
            if (!sent.not_dead.empty()) {
                // Nothing acknowledged: the box keeps what it held.
                if (sent.progress.at == 0) show_controls(settled_);
                show_outputs(outputs_state::unknown);
            }
        } else {
            // The box acknowledged the outputs off and may now hold only part
            // of what the window shows: say what, and let the error be reported.
            settled_ = controls();
            show_status(stopped_at(sent.failed_command, steps, sent.progress.at, reason));
            show_outputs(outputs_state::unknown);
        }
        services_.message_boxes->show_error(_("Error"), _("Sending the settings to Vorlix failed."),
                                            sending_detail(port, sent.failed_command, reason));
        std::rethrow_exception(sent.failure);
    }
    settled_ = controls();
    show_status(settings_applied(box, services_.time_of_day()));
    show_outputs(outputs_enabled ? outputs_state::enabled : outputs_state::disabled);
}

VorlixMainApp::control_state VorlixMainApp::controls() const {
    control_state state;
    for (std::size_t pin = 0; pin < state.pins.size(); ++pin) state.pins[pin] = vorlix_rb_matrix[pin].get();
    state.output_enable = vorlix_output_enable.get();
    state.grid_short = vorlix_grid_short_enable.get();
    state.setup = tube_mode_.setup();
    return state;
}

void VorlixMainApp::show_controls(const control_state& state) {
    for (std::size_t pin = 0; pin < state.pins.size(); ++pin) vorlix_rb_matrix[pin].set(state.pins[pin]);
    vorlix_output_enable.set(state.output_enable);
    vorlix_grid_short_enable.set(state.grid_short);
    take_setup(state.setup);
}

void VorlixMainApp::bt_reset_pin_matrix_pressed() {
    print("Reset pin matrix pressed");
    for (const auto& pin : vorlix_rb_matrix) pin.set(0);
    apply_vorlix_settings();
}

void VorlixMainApp::bt_all_off_pressed() {
    print("All off pressed");
    vorlix_output_enable.set(0);
    for (const auto& pin : vorlix_rb_matrix) pin.set(0);
    apply_action_ = "all off";
    try {
        apply_vorlix_settings();
    } catch (...) {
        apply_action_ = "window apply";
        throw;
    }
    apply_action_ = "window apply";
}

void VorlixMainApp::cbbx_vorlix_com_clicked() {
    const std::vector<std::string> entries = vorlix::box_list_entries(services_.comports());
    combo_vorlix_port.value().set_values(entries);
    if (entries.empty()) combo_vorlix_port->set("");
    // Once something was sent, the line tells of that instead.
    if (status_shows_boxes_) show_status(boxes_found(entries.size()));
}

void VorlixMainApp::bt_test_vorlix_connection_pressed() {
    const std::string port = take_port_name();

    // The test changes nothing on the box: the status line goes back to
    // what it said, whatever the outcome.
    const status_text before = status_;
    std::string reason;
    box_report box;
    bool connected = false;
    show_status(sending_to(port));
    {
        const tk::busy_window busy(parent, keys_kept_while_busy());
        auto link = try_connect(port, reason);
        connected = link != nullptr;
        if (link) {
            box = report_of(*link);
            link->disc();
        }
    }
    show_status(before);

    if (!connected) {
        services_.message_boxes->show_error(_("Error"), _(connection_error), connection_detail(port, reason));
        return;
    }
    services_.message_boxes->show_info(_("Vorlix test ok."), test_detail(port, box));
}

}  // namespace vorlix_gui
