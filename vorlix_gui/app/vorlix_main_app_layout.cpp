#include <filesystem>
#include <string>

#include "app/constants.hpp"
#include "app/tube_texts.hpp"
#include "app/vorlix_main_app.hpp"
#include "app/window_scale.hpp"
#include "app/window_title.hpp"
#include "environment/platform/icon.hpp"
#include "environment/platform/translation.hpp"
#include "environment/platform/utf8_text.hpp"
#include "tk/bind.hpp"
#include "tk/font.hpp"
#include "tk/photo_image.hpp"
#include "tk/widget_defaults.hpp"
#include "tk/window_manager.hpp"

namespace vorlix_gui {

namespace {

// Tcl values are made only once Tcl runs, so these are functions.
tk::options framed(int border) { return {{"-relief", "ridge"}, {"-bd", border}}; }
// Pixels of the window at 96 dpi; pixels() scales them with the window.
constexpr int spacing_96_dpi = 10;
constexpr int frame_border_96_dpi = 2;

tk::options with(tk::options first, const tk::options& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

tk::options at(int row, int column, tk::options extra = {}) {
    tk::options placement{{"-row", row}, {"-column", column}};
    placement.insert(placement.end(), extra.begin(), extra.end());
    return placement;
}

}  // namespace

int VorlixMainApp::pixels(int at_96_dpi) const { return scaled_pixels(at_96_dpi, size_factor_); }

void VorlixMainApp::initUI(const tk::widget&) {
    scale_toolkit();
    tk::wm_resizable(parent, false, false);
    tk::wm_title(parent, window_title(std::nullopt));
    set_window_icon();
    build_pin_matrix();
    build_socket_picture();
    build_port_row();
    build_command_row();
    build_status_row();
    build_tube_chooser();
}

// Tk's own pixel sizes (borders, focus rings, the classic indicators, the
// themed arrows) are made for 96 dpi; a window drawn larger scales them.
void VorlixMainApp::scale_toolkit() {
    indicators_.emplace(interp_, size_factor_);
    if (size_factor_ == 1.0) return;
    tk::scale_pixel_defaults(interp_, {"Button", "Checkbutton", "Radiobutton", "Label", "Entry", "Listbox", "Spinbox"},
                             size_factor_);
    tk::scale_themed_arrows(interp_, size_factor_);
}

void VorlixMainApp::set_window_icon() {
    std::string icon_path = utf8_text(path_from_utf8(bundle_dir) / "ombrata.ico");
    if (platform_ == "win32") {
        tk::wm_iconbitmap(parent, icon_path);
        return;
    }
    // Elsewhere Tk takes no icon file: the largest picture in it becomes the
    // window's photo icon.
    std::string image = tk::create_png_photo(interp_, "::vorlix_window_icon", largest_png_in_ico(icon_path));
    tk::wm_iconphoto(parent, image);
}

void VorlixMainApp::build_pin_matrix() {
    auto frame_top = tk::widget::create(interp_, "frame", ".frame_top", framed(pixels(frame_border_96_dpi)));
    frame_top.grid(at(0, 0));

    const std::string window_bg = parent.cget("-background");
    auto row_colour = [&](int source) { return (source & 1) ? window_bg : std::string("white"); };

    tk::widget::create(interp_, "label", frame_top.child_path("pin_caption"), {{"-text", _("Pin#")}, {"-width", 8}})
        .grid(at(0, 0));

    int temp_row = 1;
    for (int source = 0; source < static_cast<int>(VORLIX_SOURCE_NAME.size()); ++source) {
        tk::widget::create(interp_, "label", frame_top.child_path("source_" + std::to_string(source)),
                           {{"-text", VORLIX_SOURCE_NAME[static_cast<std::size_t>(source)]},
                            {"-width", 8},
                            {"-bg", row_colour(source)}})
            .grid(at(temp_row, 0, {{"-sticky", "nsew"}}));
        ++temp_row;
    }

    const std::string click = action_command(&VorlixMainApp::pin_clicked, "pin_clicked");
    for (int pin_index = 0; pin_index < PIN_COUNT; ++pin_index) {
        const std::string pin = std::to_string(pin_index + 1);
        tk::widget::create(interp_, "label", frame_top.child_path("pin_" + pin), {{"-text", _(pin)}, {"-width", 5}})
            .grid(at(0, pin_index + 1, {{"-sticky", "nsew"}}));
        temp_row = 1;
        for (int source = 0; source < static_cast<int>(VORLIX_SOURCE_NAME.size()); ++source) {
            tk::widget::create(interp_, "radiobutton",
                               frame_top.child_path("pin_" + pin + "_source_" + std::to_string(source)),
                               with(indicators_->radio(row_colour(source)),
                                    {{"-variable", vorlix_rb_matrix[static_cast<std::size_t>(pin_index)].name()},
                                     {"-value", source},
                                     {"-bg", row_colour(source)},
                                     {"-command", click}}))
                .grid(at(temp_row, pin_index + 1, {{"-sticky", "nsew"}}));
            ++temp_row;
        }
    }
}

void VorlixMainApp::build_socket_picture() {
    auto frame_socket = tk::widget::create(interp_, "frame", ".frame_socket", framed(pixels(frame_border_96_dpi)));
    frame_socket.grid(at(0, 1, {{"-sticky", "nsew"}}));
    socket_view.emplace(interp_, frame_socket.child_path("picture"), vorlix_rb_matrix, size_factor_);
    socket_view->canvas().grid(at(0, 0));
    // The picture stays in the middle of its frame when the matrix is taller.
    interp_.eval({"grid", "rowconfigure", frame_socket.path(), 0, "-weight", 1});
}

void VorlixMainApp::build_port_row() {
    const int spacing = pixels(spacing_96_dpi);
    auto frame_mid = tk::widget::create(interp_, "frame", ".frame_mid", framed(pixels(frame_border_96_dpi)));
    frame_mid.grid(at(1, 0, {{"-sticky", "nsew"}, {"-columnspan", 2}}));

    tk::widget::create(interp_, "label", frame_mid.child_path("port_label"), {{"-text", _("Vorlix COM port:")}})
        .grid(at(0, 0, {{"-padx", spacing}, {"-pady", spacing}}));

    combo_vorlix_port = tk::combobox::create(
        interp_, frame_mid.child_path("combo_vorlix_port"),
        {{"-textvariable", vorlix_comport.name()},
         {"-width", 30},
         {"-postcommand", action_command(&VorlixMainApp::cbbx_vorlix_com_clicked, "cbbx_vorlix_com_clicked")}});
    combo_vorlix_port->grid(at(0, 1));

    tk::widget::create(interp_, "button", frame_mid.child_path("test_connection"),
                       {{"-text", _("Test Vorlix connection")},
                        {"-width", 20},
                        {"-command", action_command(&VorlixMainApp::bt_test_vorlix_connection_pressed,
                                                    "bt_test_vorlix_connection_pressed")}})
        .grid(at(0, 2, {{"-sticky", "w"}, {"-padx", spacing}, {"-pady", spacing}}));
}

void VorlixMainApp::build_command_row() {
    const int spacing = pixels(spacing_96_dpi);
    const std::string window_bg = parent.cget("-background");
    auto frame_bottom = tk::widget::create(interp_, "frame", ".frame_bottom", framed(pixels(frame_border_96_dpi)));
    frame_bottom.grid(at(2, 0, {{"-sticky", "nsew"}, {"-columnspan", 2}}));

    const std::string apply = action_command(&VorlixMainApp::apply_vorlix_settings, "apply_vorlix_settings");
    const tk::options spaced_west = {{"-sticky", "w"}, {"-padx", spacing}, {"-pady", spacing}};

    tk::widget::create(
        interp_, "button", frame_bottom.child_path("reset_pin_matrix"),
        // Fixed by compatibility, typo and all: the message catalogues key on it.
        {{"-text", _("Reset pin matix")},
         {"-width", 15},
         {"-command", action_command(&VorlixMainApp::bt_reset_pin_matrix_pressed, "bt_reset_pin_matrix_pressed")}})
        .grid(at(0, 0, spaced_west));
    tk::widget::create(interp_, "button", frame_bottom.child_path("refresh_relays"),
                       {{"-text", _("Refresh relays")}, {"-width", 15}, {"-command", apply}})
        .grid(at(0, 1, spaced_west));
    tk::widget::create(
        interp_, "checkbutton", frame_bottom.child_path("output_enable"),
        with(indicators_->check(window_bg),
             {{"-variable", vorlix_output_enable.name()},
              {"-text", _("Output enable")},
              {"-command", action_command(&VorlixMainApp::bt_output_enable_toggled, "bt_output_enable_toggled")}}))
        .grid(at(0, 2));
    // Spacing on the right keeps the last text off the frame's edge.
    tk::widget::create(
        interp_, "checkbutton", frame_bottom.child_path("grid_short_enable"),
        with(indicators_->check(window_bg),
             {{"-variable", vorlix_grid_short_enable.name()}, {"-text", _("Grid short enable")}, {"-command", apply}}))
        .grid(at(0, 3, {{"-padx", tk::tcl_obj::list(std::vector<tk::tcl_obj>{0, spacing})}}));

    const tk::options below = {
        {"-sticky", "w"}, {"-padx", spacing}, {"-pady", tk::tcl_obj::list(std::vector<tk::tcl_obj>{0, spacing})}};
    tk::widget::create(interp_, "button", frame_bottom.child_path("open_setup"),
                       {{"-text", _("Open setup...")},
                        {"-width", 15},
                        {"-command", action_command(&VorlixMainApp::bt_open_setup_pressed, "bt_open_setup_pressed")}})
        .grid(at(1, 0, below));
    tk::widget::create(interp_, "button", frame_bottom.child_path("save_setup"),
                       {{"-text", _("Save setup...")},
                        {"-width", 15},
                        {"-command", action_command(&VorlixMainApp::bt_save_setup_pressed, "bt_save_setup_pressed")}})
        .grid(at(1, 1, below));
    tk::widget::create(
        interp_, "button", frame_bottom.child_path("save_tube_type"),
        {{"-text", _("Save as tube type...")},
         {"-command", action_command(&VorlixMainApp::bt_save_tube_type_pressed, "bt_save_tube_type_pressed")}})
        .grid(at(2, 3, with(below, {{"-sticky", "e"}})));
    tk::widget::create(interp_, "label", frame_bottom.child_path("setup_shortcuts"),
                       {{"-text", _("Ctrl+O: Open    Ctrl+S: Save    Ctrl+T: Tube")}, {"-fg", "gray30"}})
        .grid(at(1, 2,
                 {{"-columnspan", 2},
                  {"-sticky", "w"},
                  {"-padx", tk::tcl_obj::list(std::vector<tk::tcl_obj>{0, spacing})},
                  {"-pady", tk::tcl_obj::list(std::vector<tk::tcl_obj>{0, spacing})}}));

    warm_up.emplace(interp_, frame_bottom);
    warm_up->frame().grid(at(2, 0, with(below, {{"-columnspan", 3}})));
}

void VorlixMainApp::build_status_row() {
    const int spacing = pixels(spacing_96_dpi);
    auto frame_status = tk::widget::create(interp_, "frame", ".frame_status", framed(pixels(frame_border_96_dpi)));
    frame_status.grid(at(3, 0, {{"-sticky", "nsew"}, {"-columnspan", 2}}));
    const std::string bold = tk::create_bold_default_font(interp_, "::vorlix_bold_font");

    tk::widget::create(interp_, "button", frame_status.child_path("all_off"),
                       {{"-text", _("All off (Esc)")},
                        {"-font", bold},
                        {"-command", action_command(&VorlixMainApp::bt_all_off_pressed, "bt_all_off_pressed")}})
        .grid(at(0, 0, {{"-sticky", "w"}, {"-padx", spacing}, {"-pady", spacing}}));
    outputs_label_ =
        tk::widget::create(interp_, "label", frame_status.child_path("outputs"),
                           {{"-textvariable", vorlix_outputs.name()}, {"-font", bold}, {"-padx", pixels(4)}});
    outputs_label_.grid(at(0, 1, {{"-sticky", "w"}}));
    tk::widget::create(interp_, "label", frame_status.child_path("shortcuts"),
                       {{"-text", _("F5: Refresh relays    Ctrl+Q: Close")}, {"-fg", "gray30"}})
        .grid(at(0, 2, {{"-sticky", "e"}, {"-padx", spacing}}));
    interp_.eval({"grid", "columnconfigure", frame_status.path(), 2, "-weight", 1});

    // One character wide, so that a long text does not widen the window: it
    // wraps at the width the line gets instead (a port name, a reason).
    status_label_ = tk::widget::create(
        interp_, "label", frame_status.child_path("status"),
        {{"-textvariable", vorlix_status.name()}, {"-width", 1}, {"-anchor", "w"}, {"-justify", "left"}});
    tk::bind_command(status_label_, "<Configure>", action_command(&VorlixMainApp::fit_status_wrap, "fit_status_wrap"));
    status_label_.grid(at(1, 0,
                          {{"-columnspan", 3},
                           {"-sticky", "ew"},
                           {"-padx", spacing},
                           {"-pady", tk::tcl_obj::list(std::vector<tk::tcl_obj>{0, spacing})}}));
    plain_bg_ = status_label_.cget("-bg");
    plain_fg_ = status_label_.cget("-fg");
}

void VorlixMainApp::bind_shortcuts() {
    tk::bind_command(parent, "<Key-Escape>", action_command(&VorlixMainApp::bt_all_off_pressed, "bt_all_off_pressed"));
    const std::string apply = action_command(&VorlixMainApp::apply_vorlix_settings, "apply_vorlix_settings");
    tk::bind_command(parent, "<Key-F5>", apply);
    const std::string close_window = action_command(&VorlixMainApp::close, "close");
    tk::bind_command(parent, "<Control-Key-q>", close_window);
    tk::bind_command(parent, "<Control-Key-Q>", close_window);
    const std::string open_setup = action_command(&VorlixMainApp::bt_open_setup_pressed, "bt_open_setup_pressed");
    tk::bind_command(parent, "<Control-Key-o>", open_setup);
    tk::bind_command(parent, "<Control-Key-O>", open_setup);
    const std::string save_setup = action_command(&VorlixMainApp::bt_save_setup_pressed, "bt_save_setup_pressed");
    tk::bind_command(parent, "<Control-Key-s>", save_setup);
    // Caps Lock alone also gives S; with Shift held it is another command.
    tk::bind_command(parent, "<Control-Key-S>", save_setup);
    const std::string save_tube_type =
        action_command(&VorlixMainApp::bt_save_tube_type_pressed, "bt_save_tube_type_pressed");
    tk::bind_command(parent, "<Control-Shift-Key-S>", save_tube_type);
    tk::bind_command(parent, "<Control-Shift-Key-s>", save_tube_type);
}

void VorlixMainApp::show_status(const status_text& status) {
    status_ = status;
    std::string text = tube_mode_.setup() && !tube_mode_.setup()->roles ? rules_off_status(status.text) : status.text;
    // The box's work went on; the line says once that the log missed it.
    if (audit_warning_) {
        text += " (" + *audit_warning_ + ")";
        audit_warning_.reset();
    }
    vorlix_status.set(text);
    const bool plain = status.tone == status_tone::plain;
    if (status_tone_shown_ && (*status_tone_shown_ == status_tone::plain) == plain) return;
    status_label_.configure(
        {{"-bg", plain ? plain_bg_ : std::string("#ffd966")}, {"-fg", plain ? plain_fg_ : std::string("black")}});
    status_tone_shown_ = status.tone;
}

void VorlixMainApp::fit_status_wrap() {
    auto pixels = [this](const char* option) { return std::stoi(status_label_.cget(option)); };
    auto screen_pixels = [this](const std::string& distance) {
        return std::stoi(interp_.eval({"winfo", "pixels", status_label_.path(), distance}).str());
    };
    const int inside = 2 * (pixels("-bd") + pixels("-highlightthickness") + screen_pixels(status_label_.cget("-padx")));
    const int width = std::stoi(interp_.eval({"winfo", "width", status_label_.path()}).str()) - inside;
    if (width > 0 && screen_pixels(status_label_.cget("-wraplength")) != width)
        status_label_.configure({{"-wraplength", width}});
}

void VorlixMainApp::show_outputs(outputs_state state) {
    outputs_ = state;
    const status_text marker = outputs_marker(state);
    // Each set makes the label measure its text again.
    if (outputs_text_shown_ != marker.text) vorlix_outputs.set(marker.text);
    outputs_text_shown_ = marker.text;
    const bool danger = marker.tone == status_tone::danger;
    if (outputs_danger_shown_ == danger) return;
    outputs_label_.configure(
        {{"-bg", danger ? std::string("#b00000") : plain_bg_}, {"-fg", danger ? std::string("white") : plain_fg_}});
    outputs_danger_shown_ = danger;
}

}  // namespace vorlix_gui
