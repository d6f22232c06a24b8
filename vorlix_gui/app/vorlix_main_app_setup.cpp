// Tube setup files from the window: "Open setup..." loads a file into the
// matrix and applies it as a click does; "Save setup..." writes the matrix.
// Neither touches "Grid short enable"; an opened setup, with roles or
// without, is wired with the outputs off, as a tube from the chooser is.

#include <filesystem>
#include <string>
#include <system_error>

#include "app/setup_matrix.hpp"
#include "app/tube_texts.hpp"
#include "app/vorlix_main_app.hpp"
#include "environment/platform/environment_variable.hpp"
#include "environment/platform/translation.hpp"
#include "environment/platform/utf8_text.hpp"
#include "vorlix/library_agreement.hpp"
#include "vorlix/tube_setup.hpp"

namespace vorlix_gui {

namespace {

std::string home_directory() {
#if defined(_WIN32)
    const char* const name = "USERPROFILE";
#else
    const char* const name = "HOME";
#endif
    return environment_variable(name).value_or(std::string());
}

bool directory_exists(const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::is_directory(path, ignored);
}

// A file outside the library that names one of its types is for that tube.
void hold_to_library(const vorlix::tube_setup& setup, const std::filesystem::path& file, const std::string& label,
                     const vorlix::tube_library& tubes, const vorlix::tube_folders& folders) {
    vorlix::check_agrees_with_library(setup, file, label, folders,
                                      [&tubes](std::string_view name) -> std::optional<vorlix::library_tube> {
                                          if (const auto* tube = tubes.find(name)) return *tube;
                                          return std::nullopt;
                                      });
}

}  // namespace

// The dialogs start where the last setup was opened or saved; before that,
// the open dialog in the installed examples and the save dialog at home
// (the window's own directory is the program's).
tk::file_dialog_request VorlixMainApp::setup_dialog(const std::string& title, bool saving) const {
    tk::file_dialog_request request;
    request.title = title;
    request.types = {{_("Tube setups"), {".toml"}}, {_("All files"), {"*"}}};
    request.default_extension = ".toml";
    if (!setup_file_.empty()) {
        const std::filesystem::path last = path_from_utf8(setup_file_);
        request.initial_dir = utf8_text(last.parent_path());
        if (saving) request.initial_file = utf8_text(last.filename());
    } else if (const auto examples = path_from_utf8(bundle_dir) / "tubes"; !saving && directory_exists(examples)) {
        request.initial_dir = utf8_text(examples);
    } else {
        request.initial_dir = home_directory();
    }
    return request;
}

void VorlixMainApp::bt_open_setup_pressed() {
    print("Open setup pressed");
    const auto file = services_.file_dialogs->choose_file_to_open(setup_dialog(_("Open tube setup"), false));
    if (!file) return;
    print("Setup file:", *file);

    vorlix::tube_setup setup;
    try {
        setup = vorlix::load_setup(path_from_utf8(*file));
        // Without the library (the window said so when it started) there
        // is nothing to hold the file to.
        if (tubes_) hold_to_library(setup, path_from_utf8(*file), *file, *tubes_, services_.tube_folders());
    } catch (const vorlix::library_disagreement& disagreement) {
        print("Refused:", disagreement.what());
        show_status({disagreement.what(), status_tone::trouble});
        services_.message_boxes->show_error(
            _("Refused"), _("Nothing was sent: the file's roles differ from the tube library's."), disagreement.what());
        return;
    } catch (const vorlix::setup_error& error) {
        // The matrix stays as it was and nothing is sent.
        services_.message_boxes->show_error(_("Error"), _("The setup file could not be opened."),
                                            error.text_with_hint());
        return;
    }
    setup_file_ = *file;
    // No rule would judge a wiring left half built.
    const std::string left = tube_mode_.loaded_tube() ? tube_mode_.loaded_tube()->tube.value_or("") : std::string();
    const auto cleared = setup.roles ? wiring_cleared::not_needed : clear_incomplete_wiring();
    if (cleared == wiring_cleared::failed) return;
    wire_tube(setup);
    if (cleared == wiring_cleared::cleared && status_.tone != status_tone::trouble &&
        status_.tone != status_tone::danger)
        show_status(wiring_put_on_nc(status_.text, left));
}

void VorlixMainApp::bt_save_setup_pressed() {
    print("Save setup pressed");
    const auto file = services_.file_dialogs->choose_file_to_save(setup_dialog(_("Save tube setup"), true));
    if (!file) return;
    print("Setup file:", *file);

    pin_sources sources{};
    for (std::size_t pin = 0; pin < sources.size(); ++pin) sources[pin] = vorlix_rb_matrix[pin].get();
    // The matrix of an opened file is still that tube's, edited or not:
    // its roles and facts go with it.
    vorlix::tube_setup setup = tube_mode_.setup().value_or(vorlix::tube_setup{});
    setup.pins = sources_of_matrix(sources);
    try {
        vorlix::save_setup(path_from_utf8(*file), setup);
    } catch (const vorlix::setup_error& error) {
        // An earlier "Setup saved" would now be a lie about this file.
        show_status({with_values(_("Setup not saved: %s"), {error.what()}), status_tone::trouble});
        services_.message_boxes->show_error(_("Error"), _("The setup file could not be saved."), error.what());
        return;
    }
    setup_file_ = *file;
    show_status({with_values(_("Setup saved to %s"), {*file})});
}

}  // namespace vorlix_gui
