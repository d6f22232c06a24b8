#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/app_services.hpp"
#include "app/box_report.hpp"
#include "app/scaled_indicators.hpp"
#include "app/setup_matrix.hpp"
#include "app/socket_picture.hpp"
#include "app/status_line.hpp"
#include "app/warm_up_control.hpp"
#include "app/warm_up_stages.hpp"
#include "app/window_steps.hpp"
#include "controller/tube_mode.hpp"
#include "controller/warm_up_countdown.hpp"
#include "tk/busy.hpp"
#include "tk/combobox.hpp"
#include "tk/command.hpp"
#include "tk/file_dialogs.hpp"
#include "tk/interpreter.hpp"
#include "tk/signal_watch.hpp"
#include "tk/timer.hpp"
#include "tk/variable.hpp"
#include "tk/variable_trace.hpp"
#include "tk/widget.hpp"
#include "vorlix/audit/log_reader.hpp"
#include "vorlix/step_executor.hpp"
#include "vorlix/tube_library.hpp"
#include "vorlix/tube_setup.hpp"
#include "vorlix/vorlix_comm.hpp"
#include "vorlix/wiring_rules.hpp"

namespace vorlix_gui {

// The window's application object: a frame of the root window that is never
// placed. Its state is public, as the window's code reads it directly. The
// interpreter must outlive the object.
class VorlixMainApp {
    // Declared first: the public state below is made with them.
    tk::interpreter& interp_;
    app_services services_;
    std::ostream& console_;
    std::string platform_;

public:
    explicit VorlixMainApp(tk::interpreter& root, app_services services = {});

    VorlixMainApp(const VorlixMainApp&) = delete;
    VorlixMainApp& operator=(const VorlixMainApp&) = delete;

    // Asks first while the outputs may be on (vorlix_main_app_ending.cpp).
    void close();
    void bt_reset_pin_matrix_pressed();
    void apply_vorlix_settings();
    void cbbx_vorlix_com_clicked();
    void bt_test_vorlix_connection_pressed();
    // Clears "Output enable", puts every pin on NC, then applies.
    void bt_all_off_pressed();
    // Loads a tube setup file into the matrix, then applies; saves the matrix.
    void bt_open_setup_pressed();
    void bt_save_setup_pressed();
    // Saves the loaded tube's wiring, roles and facts as a type of the
    // user's own, under a name asked for; refused without roles or while a
    // rule is broken (vorlix_main_app_tube_type.cpp).
    void bt_save_tube_type_pressed();
    // "Output enable" toggled: switched on with a warm-up time set and a
    // tube loaded, the heaters go on alone first and the whole wiring
    // follows after the countdown; otherwise an apply.
    void bt_output_enable_toggled();
    // What the program ends with: 0, or 128 and the signal that ended it.
    int exit_status() const { return exit_status_; }
    // Builds the whole window; the argument is not read (the widgets go to
    // the root window). Called once, by the constructor.
    void initUI(const tk::widget& parent);

    tk::widget self;  // the frame itself
    tk::widget parent;
    std::string default_bg;
    std::vector<tk::int_var> vorlix_rb_matrix;
    tk::int_var vorlix_output_enable;
    tk::int_var vorlix_grid_short_enable;
    tk::string_var vorlix_comport;
    tk::string_var vorlix_status;   // the status line's text
    tk::string_var vorlix_outputs;  // the outputs marker's text
    std::optional<std::string> libusb_win32_filter_path;
    bool libusb_win32_filter_installed = false;
    int screen_width = 0;
    int screen_height = 0;
    std::string bundle_dir;
    std::string working_dir;
    std::optional<tk::combobox> combo_vorlix_port;
    // The socket as seen from below, beside the matrix; it follows the pins.
    std::optional<socket_picture> socket_view;
    // The warm-up time, below the command row.
    std::optional<warm_up_control> warm_up;

    // The tube whose setup the matrix holds, with its roles and facts (its
    // pins are those of the file, not the matrix's); empty outside tube
    // mode: no tube chosen, or a setup without roles.
    const std::optional<vorlix::tube_setup>& loaded_tube() const { return tube_mode_.loaded_tube(); }
    // Each is called after the loaded tube changed, once the window shows it.
    std::vector<std::function<void()>> tube_listeners;

private:
    void print(const std::string& label);
    void print(const std::string& label, const std::string& value);
    std::string take_port_name();
    // A new link connected to the port; empty, with the reason, when that fails.
    std::unique_ptr<vorlix::vorlix_comm> try_connect(const std::string& port, std::string& reason);
    // Connects to the port and runs use on the link, the window going busy
    // once the delay is over; the port is let go before the window. False,
    // with the reason, when the connection failed.
    using link_use = std::function<void(vorlix::vorlix_comm& link, tk::busy_when_slow& busy)>;
    // One change of the box (action names it in the audit log) on a new link.
    bool with_link(const std::string& action, const std::string& port, std::string& reason, const link_use& use);
    // The fifteen or sixteen commands of what the controls hold.
    vorlix::box_steps settings_steps() const;
    std::vector<tk::kept_key> keys_kept_while_busy();
    void show_status(const status_text& status);
    void show_outputs(outputs_state state);
    // The status line wraps at the width it gets.
    void fit_status_wrap();

    // What the controls show, with the setup the matrix came from.
    struct control_state {
        pin_sources pins{};
        int output_enable = 0;
        int grid_short = 0;
        // The setup file or library type the matrix came from.
        std::optional<vorlix::tube_setup> setup;
    };
    control_state controls() const;
    void show_controls(const control_state& state);
    // Takes the setup the matrix now comes from (empty: none) and, when
    // tube mode changed, shows it and tells the listeners.
    void take_setup(std::optional<vorlix::tube_setup> setup);
    // Tube mode (vorlix_main_app_tube.cpp).
    void show_pin_roles();
    void load_tube_library();
    // "; did you mean ...?" or "; no close match", for a name the library lacks.
    std::string suggestions_text(const std::string& name) const;
    // The user files the library skipped, in the status line once, at the
    // end of start-up.
    void show_library_warning();
    void build_tube_chooser();
    // "no tube", then the types whose name or an alias holds the typed text.
    std::vector<std::string> tube_entries(const std::string& typed) const;
    void filter_tube_entries();
    void focus_tube_chooser();
    void tube_chosen();
    // Puts a setup's pins in the matrix and applies them with the outputs
    // off; false, with nothing sent, when its wiring breaks a rule.
    bool wire_tube(const vorlix::tube_setup& tube);
    // The rules' sentences in the status line and a message box that says why.
    void refuse(const std::vector<vorlix::wiring_violation>& violations, const std::string& tube,
                const std::string& why);
    // What the rules find in the matrix for the loaded tube; empty outside tube mode.
    std::vector<vorlix::wiring_violation> wiring_findings() const;
    // A wiring may be left incomplete only while the box has acknowledged the outputs off.
    bool may_build_wiring() const;
    // What an incomplete wiring still lacks, after the status line's text.
    void show_missing(const std::vector<vorlix::wiring_violation>& findings, const std::string& tube);
    // The pin numbers of the pins an incomplete wiring waits on stand out.
    void mark_missing_pins();
    // Before the rules go (no tube, a setup without roles): an incomplete
    // wiring is put on NC and applied first.
    enum class wiring_cleared { not_needed, cleared, failed };
    wiring_cleared clear_incomplete_wiring();
    // The rules' warnings on a wiring just sent, after the status line's text.
    void warn_of(const std::vector<vorlix::wiring_violation>& warnings, const std::string& tube);
    void pin_clicked();
    void probe_usb_filter();
    // After the start's apply: the status line says when the outputs had
    // been on before it.
    void tell_of_outputs_before_start();
    void report_platform();
    void set_window_icon();
    // A distance of the 96-dpi window in the window's pixels.
    int pixels(int at_96_dpi) const;
    void scale_toolkit();
    void build_pin_matrix();
    void build_socket_picture();
    void build_port_row();
    void build_command_row();
    void build_status_row();
    void bind_shortcuts();
    tk::file_dialog_request setup_dialog(const std::string& title, bool saving) const;
    std::string action_command(void (VorlixMainApp::*action)(), const char* purpose);

    std::vector<std::pair<void (VorlixMainApp::*)(), tk::command>> commands_;
    tk::widget status_label_;
    tk::widget outputs_label_;
    std::string plain_bg_;
    std::string plain_fg_;
    status_text status_;
    bool status_shows_boxes_ = true;             // nothing has been sent yet
    std::string apply_action_ = "window apply";  // what an apply is, in the audit log
    std::optional<std::string> audit_warning_;   // for the next status line
    bool audit_warned_ = false;                  // the log's warning is shown once
    bool starting_ = true;                       // the start's apply is under way
    // The log's last state of the box the start found, read before it sent anything.
    std::optional<vorlix::audit::known_state> before_start_;
    outputs_state outputs_ = outputs_state::nothing_sent;
    control_state settled_;     // the controls after the last apply that reached the box
    std::string setup_file_;    // the setup last opened or saved
    tube_mode tube_mode_;       // the setup the matrix came from
    double size_factor_ = 1.0;  // times the 96-dpi size, from the scaling
    std::optional<scaled_indicators> indicators_;

    // The heaters are on alone, and the countdown runs in the event loop.
    warm_up_countdown countdown_;
    std::optional<tk::timer> next_tick_;
    // Long enough for an apply on a box that answers at once, short enough
    // to feel immediate.
    static constexpr std::chrono::milliseconds busy_delay{150};
    // The heater question, for the loaded tube; false: the user said No.
    bool heater_supply_confirmed();
    std::optional<double> confirmed_heater_volts_;  // the voltage last confirmed
    void start_warm_up(const vorlix::socket_roles& roles, int seconds);
    // What became of one stage on its own link.
    struct stage_outcome;
    stage_outcome send_stage(const std::string& action, const std::string& port, const box_steps& steps);
    // Shows a stage that failed halfway and throws its error.
    [[noreturn]] void report_failed_stage(const std::string& port, const box_steps& steps,
                                          const stage_outcome& outcome);
    void warm_up_tick();
    void finish_warm_up();
    // Ends a warm-up under way and makes the socket dead; false when none was.
    bool stop_warm_up();
    // Sends the steps on the link through the apply service, the window
    // going busy before one once the delay is over.
    sent_steps send_steps(vorlix::vorlix_comm& link, tk::busy_when_slow& busy, const box_steps& steps);
    // After a failed stage, or to stop: the socket made dead on the link, up
    // to the first command that fails; empty, or why it could not be.
    std::string make_dead(vorlix::vorlix_comm& link, tk::busy_when_slow& busy);
    void show_dead_socket();
    // The end of the window (vorlix_main_app_ending.cpp).
    bool outputs_may_be_on() const;
    // The close question; false: the window stays.
    bool agreed_to_close();
    // Sends od alone; empty, or why it could not be sent.
    std::string switch_outputs_off(const std::string& port);
    void take_stop_signal();
    void end_with_session();
    void end_on_request(const std::string& request, int exit_status);
    std::optional<tk::signal_watch> stop_signals_;
    bool ending_ = false;
    int exit_status_ = 0;
    std::optional<vorlix::tube_library> tubes_;
    std::optional<status_text> library_warning_;
    std::optional<tk::combobox> tube_chooser_;
    std::string plain_header_fg_;  // a pin number's colour, where the pin is used
    std::string plain_header_bg_;
    std::vector<tk::write_trace> matrix_traces_;  // the marks follow the matrix
    // What the labels show now: a click reconfigures only what changes.
    std::optional<std::vector<bool>> pins_marked_;
    std::optional<status_tone> status_tone_shown_;
    std::optional<std::string> outputs_text_shown_;
    std::optional<bool> outputs_danger_shown_;
};

}  // namespace vorlix_gui
