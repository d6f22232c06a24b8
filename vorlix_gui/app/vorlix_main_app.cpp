#include "app/vorlix_main_app.hpp"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "app/constants.hpp"
#include "app/window_scale.hpp"
#include "environment/platform/environment_variable.hpp"
#include "environment/platform/translation.hpp"
#include "environment/platform/utf8_text.hpp"
#include "environment/startup_report/platform_report.hpp"
#include "environment/startup_report/python_text.hpp"
#include "tk/background_errors.hpp"
#include "tk/screen.hpp"
#include "tk/tk_file_dialogs.hpp"
#include "tk/tk_message_boxes.hpp"
#include "tk/tk_text_prompts.hpp"
#include "tk/window_manager.hpp"
#include "vorlix/audit/local_time.hpp"
#include "vorlix/errors.hpp"

namespace vorlix_gui {

namespace {

std::string local_time_of_day() {
    const std::time_t now = std::time(nullptr);
    char text[16] = "";
    // One thread only, so the shared buffer of localtime is safe.
    if (const std::tm* local = std::localtime(&now)) std::strftime(text, sizeof text, "%H:%M:%S", local);
    return text;
}

app_services with_real_defaults(app_services services, tk::interpreter& root) {
    if (!services.console) services.console = &std::cout;
    if (!services.error_report) services.error_report = &std::cerr;
    if (!services.open_port) services.open_port = vorlix::open_serial_port;
    if (!services.comports) services.comports = vorlix::comports;
    if (!services.message_boxes) services.message_boxes = std::make_shared<tk::tk_message_boxes>(root);
    if (!services.file_dialogs) services.file_dialogs = std::make_shared<tk::tk_file_dialogs>(root);
    if (!services.text_prompts) services.text_prompts = std::make_shared<tk::tk_text_prompts>(root);
    if (!services.locate_bundle) services.locate_bundle = [] { return vorlix_gui::locate_bundle(); };
    if (!services.time_of_day) services.time_of_day = local_time_of_day;
    if (!services.tube_folders) services.tube_folders = vorlix::running_tube_folders;
    return services;
}

// A 32-bit Windows has no ProgramW6432; the filter then counts as not installed.
std::optional<std::string> program_files_directory() { return environment_variable("ProgramW6432"); }

}  // namespace

VorlixMainApp::VorlixMainApp(tk::interpreter& root, app_services services)
    : interp_(root),
      services_(with_real_defaults(std::move(services), root)),
      console_(*services_.console),
      platform_(platform_identifier()) {
    interp_.set_error_describer(vorlix::describe_error);
    tk::install_background_error_report(interp_, *services_.error_report);

    self = tk::widget::create(interp_, "frame", ".vorlixmainapp");
    parent = tk::widget(interp_, ".");

    // The start-up console lines are fixed by compatibility: bug reports
    // quote them.
    default_bg = parent.cget("-bg");
    print("default color:", default_bg);

    tk::wm_protocol(parent, "WM_DELETE_WINDOW", action_command(&VorlixMainApp::close, "close"));
    stop_signals_.emplace(interp_, action_command(&VorlixMainApp::take_stop_signal, "take_stop_signal"));
#ifdef _WIN32
    // Tk turns the end of the session (WM_QUERYENDSESSION) into this request.
    tk::wm_protocol(parent, "WM_SAVE_YOURSELF", action_command(&VorlixMainApp::end_with_session, "end_with_session"));
#endif

    for (int pin = 1; pin <= PIN_COUNT; ++pin) vorlix_rb_matrix.emplace_back(interp_);
    vorlix_output_enable = tk::int_var(interp_);
    vorlix_grid_short_enable = tk::int_var(interp_);
    vorlix_comport = tk::string_var(interp_);
    vorlix_status = tk::string_var(interp_);
    vorlix_outputs = tk::string_var(interp_);

    probe_usb_filter();
    report_platform();

    // Point sizes are converted as on a 96-pixels-per-inch screen, whatever
    // the screen measures, unless --scale asks for another size.
    const double measured_dpi = tk::winfo_fpixels(self, "1i");
    print("DPI value:", real_text(measured_dpi));
    const double scaling = pixels_per_point(services_.scale, measured_dpi);
    tk::set_scaling(parent, scaling);
    size_factor_ = size_factor(scaling);

    screen_width = tk::winfo_screenwidth(self);
    screen_height = tk::winfo_screenheight(self);
    print("Screen size in pixels:", pair_text(screen_width, screen_height));

    bundle_location location = services_.locate_bundle();
    print(location.frozen ? "Program is running in a bundle" : "Program is running live");
    bundle_dir = location.bundle_dir;
    working_dir = location.working_dir;

    print("bundle dir is", bundle_dir);
    print("sys.argv[0] is", services_.argv0);
    print("sys.executable is", location.executable);
    print("os.getcwd is", utf8_text(std::filesystem::current_path()));
    print("working directory is: ", working_dir);
    print("platform is", platform_);

    if (platform_ == "win32") print("ProgramFiles directory:", optional_text(program_files_directory()));
    print("Change CWD to:", working_dir);
    std::filesystem::current_path(path_from_utf8(working_dir));

    install_translation(bundle_dir);

    initUI(self);
    bind_shortcuts();

    cbbx_vorlix_com_clicked();

    try {
        combo_vorlix_port.value().current(0);
        apply_vorlix_settings();
        tell_of_outputs_before_start();
    } catch (...) {
        // No box listed, or the first apply failed: the window starts anyway,
        // and a failed connection has already shown its box.
    }
    starting_ = false;
    show_library_warning();
}

void VorlixMainApp::tell_of_outputs_before_start() {
    if (!before_start_ || before_start_->state.outputs != "on" || outputs_ != outputs_state::disabled) return;
    const auto& last = before_start_->change.last();
    show_status(outputs_were_on(last.text_of("tube"), vorlix::audit::local_clock_text(last.text_of("time")),
                                last.text_of("program")));
}

void VorlixMainApp::probe_usb_filter() {
    libusb_win32_filter_path.reset();
    libusb_win32_filter_installed = false;
    if (platform_ != "win32") return;
    if (auto program_files = program_files_directory()) {
        auto path = path_from_utf8(*program_files) / "LibUSB-Win32" / "bin" / "install-filter.exe";
        libusb_win32_filter_path = utf8_text(path);
        std::error_code ignored;
        libusb_win32_filter_installed = std::filesystem::is_regular_file(path, ignored);
    }
    print("libUSB-Win32 path:", optional_text(libusb_win32_filter_path));
    print("libUSB-Win32 installed:", bool_text(libusb_win32_filter_installed));
}

void VorlixMainApp::report_platform() { console_ << platform_report_text() << std::endl; }

void VorlixMainApp::print(const std::string& label) { console_ << label << std::endl; }

void VorlixMainApp::print(const std::string& label, const std::string& value) {
    console_ << label << ' ' << value << std::endl;
}

std::string VorlixMainApp::action_command(void (VorlixMainApp::*action)(), const char* purpose) {
    for (const auto& [bound_action, command] : commands_)
        if (bound_action == action) return command.name();
    commands_.emplace_back(
        action, tk::command(
                    interp_, tk::unique_command_name(purpose), [this, action] { (this->*action)(); }, purpose));
    return commands_.back().second.name();
}

}  // namespace vorlix_gui
