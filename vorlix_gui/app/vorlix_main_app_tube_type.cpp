// "Save as tube type...": the loaded tube's wiring as it stands in the
// matrix, with its roles and facts, becomes a type of the user's own in
// the user's tube folder, and the chooser offers it at once. Only a wiring
// the rules pass is saved: a type that breaks them could never be wired.

#include <string>

#include "app/setup_matrix.hpp"
#include "app/vorlix_main_app.hpp"
#include "environment/platform/translation.hpp"
#include "environment/platform/utf8_text.hpp"
#include "vorlix/new_tube_file.hpp"
#include "vorlix/utf8_path.hpp"

namespace vorlix_gui {

namespace {

const char* const not_saved_title = N_("Not saved");

}  // namespace

void VorlixMainApp::bt_save_tube_type_pressed() {
    print("Save as tube type pressed");
    if (!tube_mode_.loaded_tube()) {
        const std::string why =
            _("Only a tube with roles can be saved as a tube type: choose one or open a setup "
              "file with [roles] first.");
        show_status({why, status_tone::trouble});
        services_.message_boxes->show_error(_(not_saved_title), why, "");
        return;
    }
    const std::string tube = tube_mode_.loaded_tube()->tube.value_or("");
    if (const auto findings = wiring_findings(); !findings.empty()) {
        refuse(findings, tube, _("Not saved as a tube type: the wiring breaks a rule."));
        return;
    }
    if (!tubes_) {
        services_.message_boxes->show_error(_(not_saved_title), _("The tube library could not be read."), "");
        return;
    }
    const auto name = services_.text_prompts->ask_text({_("Save as tube type"),
                                                        _("Name of the new tube type (letters, digits and . _ + -):"),
                                                        _("Save"), _("Cancel")});
    if (!name) return;
    print("Tube type name:", *name);

    pin_sources sources{};
    for (std::size_t pin = 0; pin < sources.size(); ++pin) sources[pin] = vorlix_rb_matrix[pin].get();
    auto setup = vorlix::tube_like(*tube_mode_.loaded_tube(), *name);
    setup.pins = sources_of_matrix(sources);
    std::filesystem::path file;
    try {
        const auto text = vorlix::new_tube_text(setup, "the window's wiring of " + (tube.empty() ? "a setup" : tube));
        file = vorlix::write_new_tube(*tubes_, services_.tube_folders().user, *name, text, false);
    } catch (const vorlix::setup_error& error) {
        print("Not saved:", error.what());
        show_status({with_values(_("Tube type not saved: %s"), {error.what()}), status_tone::trouble});
        services_.message_boxes->show_error(_(not_saved_title), _("The tube type could not be saved."), error.what());
        return;
    }
    load_tube_library();
    if (tube_chooser_) tube_chooser_->set_values(tube_entries({}));
    show_status({with_values(_("Tube type %s saved to %s"), {*name, utf8_text(file)})});
}

}  // namespace vorlix_gui
