// How the window ends. Closing it (Ctrl+Q, the close button, the window
// manager) while the outputs are on, or may be, asks whether to switch them
// off first, which sends od alone; a warm-up under way is ended first, the
// socket made dead. A termination signal (SIGTERM, SIGINT, SIGHUP), or on
// Windows the end of the session, asks nothing: the socket is made dead
// during a warm-up, od is sent if the outputs may be on, and the program
// ends with 128 and the signal's number.

#include <exception>
#include <string>

#include "app/vorlix_main_app.hpp"
#include "app/window_steps.hpp"
#include "environment/platform/translation.hpp"
#include "tk/busy.hpp"
#include "tk/signal_watch.hpp"

namespace vorlix_gui {

bool VorlixMainApp::outputs_may_be_on() const { return vorlix_gui::outputs_may_be_on(outputs_); }

// A close request that comes while the window is busy waits for the action
// to end, so that no action goes on in a window that is gone.
void VorlixMainApp::close() {
    if (tk::is_busy(parent)) {
        interp_.eval({"after", 0, action_command(&VorlixMainApp::close, "close")});
        return;
    }
    // The heaters are not left on alone without the window that started them.
    stop_warm_up();
    if (outputs_may_be_on() && !agreed_to_close()) return;
    parent.destroy();
}

bool VorlixMainApp::agreed_to_close() {
    enum { switch_off, leave_on, cancel };
    const tk::question closing{_("Close"), _("The outputs may be on. Switch them off before closing?"),
                               {},         {_("Switch off and close"), _("Leave on and close"), _("Cancel")},
                               switch_off, cancel};
    const std::size_t answer = services_.message_boxes->ask(closing);
    if (answer == cancel) return false;
    if (answer == leave_on) return true;
    const std::string port = take_port_name();
    const std::string reason = switch_outputs_off(port);
    if (reason.empty()) return true;

    enum { close_anyway, stay };
    const tk::question failed{_("Close"),
                              _("The outputs could not be switched off."),
                              connection_detail(port, reason),
                              {_("Close anyway"), _("Cancel")},
                              stay,
                              stay};
    return services_.message_boxes->ask(failed) == close_anyway;
}

std::string VorlixMainApp::switch_outputs_off(const std::string& port) {
    std::string reason;
    const bool connected = with_link("off", port, reason, [&](vorlix::vorlix_comm& link, tk::busy_when_slow& busy) {
        sent_steps record;
        window_steps out(
            link, busy, [this](const std::string& line) { print(line); }, record);
        try {
            out.send(vorlix::outputs_off_step("Disable outputs"));
        } catch (const std::exception& error) {
            reason = reason_of(error);
        }
    });
    status_shows_boxes_ = false;
    if (connected && reason.empty()) {
        vorlix_output_enable.set(0);
        settled_.output_enable = 0;
        show_outputs(outputs_state::disabled);
        return {};
    }
    show_status(outputs_not_switched_off(reason));
    show_outputs(outputs_state::unknown);
    return reason;
}

void VorlixMainApp::take_stop_signal() {
    if (ending_) return;
    // An action under way finishes first, as a close request waits for it.
    if (tk::is_busy(parent)) {
        interp_.eval({"after", 50, action_command(&VorlixMainApp::take_stop_signal, "take_stop_signal")});
        return;
    }
    const int signal = stop_signals_ ? stop_signals_->last_signal() : 0;
    end_on_request(tk::signal_name(signal), 128 + signal);
}

// Windows ends the process soon after: the box is seen to at once.
void VorlixMainApp::end_with_session() {
    if (ending_) return;
    end_on_request("the end of the session", 128 + tk::hang_up_signal);
}

void VorlixMainApp::end_on_request(const std::string& request, int exit_status) {
    ending_ = true;
    print("Ending on", request);
    std::string not_safe;
    if (countdown_.under_way()) {
        const std::string port = countdown_.port();
        countdown_.end();
        next_tick_.reset();
        with_link("off", port, not_safe,
                  [&](vorlix::vorlix_comm& link, tk::busy_when_slow& busy) { not_safe = make_dead(link, busy); });
    } else if (outputs_may_be_on()) {
        not_safe = switch_outputs_off(take_port_name());
    }
    // Nobody may be there to read a box.
    if (!not_safe.empty()) *services_.error_report << "vorlix_gui: the outputs may still be on: " << not_safe << '\n';
    exit_status_ = exit_status;
    parent.destroy();
}

}  // namespace vorlix_gui
