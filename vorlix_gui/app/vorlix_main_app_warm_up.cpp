// "Output enable" switched on with a tube loaded is refused while the rules
// find anything in the wiring (one built pin by pin may be incomplete);
// then it asks whether the heater supply is set to the tube's voltage,
// unless that voltage was the one last confirmed; No leaves the outputs off.
//
// A warm-up from the window, heaters first. Switching "Output enable" on
// with a warm-up time set and a tube loaded sends the tool's first stage
// (the normal sequence with every pin that is no heater on NC, and oe), then
// counts down in the status line from a Tcl timer, so that the window stays
// live; when the time is up it sends the second stage (od, the whole wiring,
// oe) to the same port. Every apply meanwhile (a click, Escape, Refresh,
// a setup opened) and closing the window end the warm-up instead: the socket
// is made dead (od, reset, every pin NC) and the controls show that. Each
// stage, like each apply, has a link of its own.

#include <chrono>
#include <exception>
#include <string>

#include "app/setup_matrix.hpp"
#include "app/tube_texts.hpp"
#include "app/vorlix_main_app.hpp"
#include "app/warm_up_status.hpp"
#include "app/window_steps.hpp"
#include "environment/platform/translation.hpp"
#include "vorlix/apply_sequences.hpp"

namespace vorlix_gui {

using std::chrono::steady_clock;

void VorlixMainApp::bt_output_enable_toggled() {
    if (!countdown_.under_way() && vorlix_output_enable.get() != 0 && loaded_tube()) {
        if (const auto findings = wiring_findings(); !findings.empty()) {
            vorlix_output_enable.set(0);
            refuse(findings, loaded_tube()->tube.value_or(""),
                   _("The outputs stay off: this wiring is not complete or would harm the tube."));
            return;
        }
    }
    if (!countdown_.under_way() && vorlix_output_enable.get() != 0 && loaded_tube() && !heater_supply_confirmed()) {
        // The box holds the outputs off still: nothing to send.
        vorlix_output_enable.set(0);
        print("Output enable: heater supply not confirmed");
        return;
    }
    const int seconds = warm_up->seconds();
    if (countdown_.under_way() || vorlix_output_enable.get() == 0 || seconds == 0 || !loaded_tube()) {
        apply_vorlix_settings();
        return;
    }
    start_warm_up(*loaded_tube()->roles, seconds);
}

// Asked again only when the voltage differs from the one last confirmed;
// the voltage is that of the heater as the matrix wires it now.
bool VorlixMainApp::heater_supply_confirmed() {
    auto wired = *loaded_tube();
    wired.pins = sources_of_matrix(controls().pins);
    const auto volts = heater_volts_to_confirm(wired);
    if (!volts || volts == confirmed_heater_volts_) return true;
    if (services_.message_boxes->ask(heater_question(wired, *volts)) != 0) return false;
    confirmed_heater_volts_ = volts;
    return true;
}

sent_steps VorlixMainApp::send_steps(vorlix::vorlix_comm& link, tk::busy_when_slow& busy, const box_steps& steps) {
    return send_through_service(
        link, busy, [this](const std::string& line) { print(line); }, steps);
}

std::string VorlixMainApp::make_dead(vorlix::vorlix_comm& link, tk::busy_when_slow& busy) {
    return make_dead_on(link, busy, [this](const std::string& line) { print(line); });
}

// The box holds a dead socket: the controls show it, the grid short as it was.
void VorlixMainApp::show_dead_socket() {
    for (const auto& pin : vorlix_rb_matrix) pin.set(0);
    vorlix_output_enable.set(0);
    settled_ = controls();
    show_outputs(outputs_state::disabled);
}

struct VorlixMainApp::stage_outcome {
    bool connected = false;
    std::string reason;  // of a failed connection
    box_report box;
    sent_steps sent;
};

VorlixMainApp::stage_outcome VorlixMainApp::send_stage(const std::string& action, const std::string& port,
                                                       const box_steps& steps) {
    stage_outcome outcome;
    // The port is released before the user hears of the outcome.
    outcome.connected =
        with_link(action, port, outcome.reason, [&](vorlix::vorlix_comm& link, tk::busy_when_slow& busy) {
            outcome.box = report_of(link);
            outcome.sent = send_steps(link, busy, steps);
        });
    return outcome;
}

void VorlixMainApp::report_failed_stage(const std::string& port, const box_steps& steps, const stage_outcome& outcome) {
    const sent_steps& sent = outcome.sent;
    const std::string reason = reason_of_failure(sent.failure);
    if (!sent.made_dead) {
        // The box acknowledged the outputs off: it keeps part of the stage.
        settled_ = controls();
        show_status(stopped_at(sent.failed_command, steps, sent.progress.at, reason));
        show_outputs(outputs_state::unknown);
    } else if (sent.not_dead.empty()) {
        show_dead_socket();
        show_status(warm_up_failed_at(sent.failed_command, reason));
        // The safe-off's acknowledgements may have been other commands'.
        if (answers_were_out_of_step(sent.failure)) show_outputs(outputs_state::unknown);
    } else {
        show_status(socket_not_dead(sent.not_dead));
        show_outputs(outputs_state::unknown);
    }
    services_.message_boxes->show_error(_("Error"), _("Sending the settings to Vorlix failed."),
                                        sending_detail(port, sent.failed_command, reason));
    std::rethrow_exception(sent.failure);
}

void VorlixMainApp::start_warm_up(const vorlix::socket_roles& roles, int seconds) {
    print("Warm-up: heaters first for", std::to_string(seconds) + " s");
    const std::string port = take_port_name();
    pin_sources matrix{};
    for (std::size_t pin = 0; pin < matrix.size(); ++pin) matrix[pin] = vorlix_rb_matrix[pin].get();
    warm_up_stages stages =
        warm_up_stages_of(matrix, roles, vorlix_grid_short_enable.get() != 0, std::chrono::seconds(seconds));

    const stage_outcome outcome = send_stage("warm-up heaters", port, stages.heaters);
    status_shows_boxes_ = false;
    if (!outcome.connected) {
        show_controls(settled_);
        show_status(nothing_sent(port, outcome.reason));
        services_.message_boxes->show_error(_("Error"), _(connection_error), connection_detail(port, outcome.reason));
        return;
    }
    if (outcome.sent.failure) report_failed_stage(port, stages.heaters, outcome);
    settled_ = controls();
    show_outputs(outputs_state::enabled);
    countdown_.start(port, std::move(stages.whole), steady_clock::now() + std::chrono::seconds(seconds));
    warm_up_tick();
}

void VorlixMainApp::warm_up_tick() {
    if (!countdown_.under_way()) return;
    const auto tick = countdown_.at(steady_clock::now());
    if (tick.done) {
        finish_warm_up();
        return;
    }
    show_status(warming_up(tick.seconds_left));
    next_tick_.emplace(interp_, tick.next, action_command(&VorlixMainApp::warm_up_tick, "warm_up_tick"));
}

void VorlixMainApp::finish_warm_up() {
    const warm_up_countdown::pending run = *countdown_.end();
    next_tick_.reset();
    print("Warm-up done: the whole wiring");

    const stage_outcome outcome = send_stage("warm-up wiring", run.port, run.whole);
    if (!outcome.connected) {
        // The heaters may still be on, with the outputs enabled.
        show_status(socket_not_dead(outcome.reason));
        show_outputs(outputs_state::unknown);
        services_.message_boxes->show_error(_("Error"), _(connection_error),
                                            connection_detail(run.port, outcome.reason));
        return;
    }
    if (outcome.sent.failure) report_failed_stage(run.port, run.whole, outcome);
    settled_ = controls();
    show_status(settings_applied(outcome.box, services_.time_of_day()));
    show_outputs(outputs_state::enabled);
}

bool VorlixMainApp::stop_warm_up() {
    if (!countdown_.under_way()) return false;
    const std::string port = countdown_.end()->port;
    next_tick_.reset();
    print("Warm-up stopped");

    // A failed connection leaves its reason in not_dead.
    std::string not_dead;
    with_link("off", port, not_dead,
              [&](vorlix::vorlix_comm& link, tk::busy_when_slow& busy) { not_dead = make_dead(link, busy); });
    if (!not_dead.empty()) {
        show_status(socket_not_dead(not_dead));
        show_outputs(outputs_state::unknown);
        services_.message_boxes->show_error(_("Error"), _("Sending the settings to Vorlix failed."),
                                            connection_detail(port, not_dead));
        return true;
    }
    show_dead_socket();
    show_status(warm_up_stopped());
    return true;
}

}  // namespace vorlix_gui
