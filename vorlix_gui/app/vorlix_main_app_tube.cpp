// Tube mode: while the matrix holds the setup of a tube whose pin roles are
// known, the window shows that tube (its roles under the pin numbers, its
// base in the socket picture, its name in the title and the chooser) and
// refuses every click that breaks the wiring rules before anything is sent.
// A harmful click is refused at all times; one that leaves the wiring
// incomplete (a heater with one end set) is sent while the box has the
// outputs off, so that a wiring can be built pin by pin, and the pins it
// still waits on are marked.

#include <algorithm>
#include <utility>

#include "app/constants.hpp"
#include "app/setup_matrix.hpp"
#include "app/tube_texts.hpp"
#include "app/vorlix_main_app.hpp"
#include "app/window_title.hpp"
#include "environment/platform/translation.hpp"
#include "tk/bind.hpp"
#include "tk/window_manager.hpp"
#include "vorlix/utf8_path.hpp"
#include "vorlix/wiring_rules.hpp"

namespace vorlix_gui {

namespace {

// The status line's text, to be followed by more.
std::string without_full_stop(std::string text) {
    while (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

bool tells_of_trouble(const status_text& status) {
    return status.tone == status_tone::trouble || status.tone == status_tone::danger;
}

// The status line's colour for a notice: the marks belong to its sentences.
const char* const missing_pin_background = "#ffd966";

const char* const harmful_refusal = N_("Nothing was sent: this wiring would harm the tube.");

}  // namespace

void VorlixMainApp::take_setup(std::optional<vorlix::tube_setup> setup) {
    const auto changed = tube_mode_.take(std::move(setup));
    const auto& loaded = tube_mode_.loaded_tube();
    if (changed.title) tk::wm_title(parent, window_title(tube_mode_.setup()));
    if (changed.rules) show_status(status_);
    if (!changed.tube) return;
    if (socket_view) {
        if (loaded && loaded->base)
            socket_view->show_tube(*loaded->base, *loaded->roles);
        else
            socket_view->show_socket();
    }
    show_pin_roles();
    if (tube_chooser_) tube_chooser_->set(loaded ? chooser_entry(*loaded) : no_tube_entry());
    for (const auto& listener : tube_listeners) listener();
}

void VorlixMainApp::show_pin_roles() {
    const int base_pins = tube_mode_.loaded_tube() && tube_mode_.loaded_tube()->base
                              ? vorlix::base_pin_count(*tube_mode_.loaded_tube()->base)
                              : PIN_COUNT;
    for (int pin = 1; pin <= PIN_COUNT; ++pin) {
        tk::widget header(interp_, ".frame_top.pin_" + std::to_string(pin));
        if (plain_header_fg_.empty()) plain_header_fg_ = header.cget("-fg");
        std::string text = _(std::to_string(pin));
        const bool unused = tube_mode_.loaded_tube() && pin > base_pins;
        if (tube_mode_.loaded_tube()) {
            text += "\n";
            text += unused ? unused_pin_label() : pin_role_label(*tube_mode_.loaded_tube()->roles, pin);
        }
        // The labels fit the column's width of 5, so a tube leaves the window's width as it is.
        header.configure({{"-text", text}, {"-fg", unused ? std::string("gray50") : plain_header_fg_}});
    }
    mark_missing_pins();
}

std::vector<vorlix::wiring_violation> VorlixMainApp::wiring_findings() const {
    if (!tube_mode_.loaded_tube()) return {};
    return vorlix::check_wiring(sources_of_matrix(controls().pins), *tube_mode_.loaded_tube()->roles);
}

bool VorlixMainApp::may_build_wiring() const {
    return outputs_ == outputs_state::disabled && vorlix_output_enable.get() == 0 && !countdown_.under_way();
}

void VorlixMainApp::mark_missing_pins() {
    std::vector<int> missing;
    for (const auto& finding : vorlix::findings_of(wiring_findings(), vorlix::finding_kind::incomplete))
        missing.insert(missing.end(), finding.pins.begin(), finding.pins.end());
    std::vector<bool> marked(PIN_COUNT);
    for (int pin : missing) marked.at(static_cast<std::size_t>(pin - 1)) = true;
    for (int pin = 1; pin <= PIN_COUNT; ++pin) {
        const auto index = static_cast<std::size_t>(pin - 1);
        if (pins_marked_ && (*pins_marked_)[index] == marked[index]) continue;
        tk::widget header(interp_, ".frame_top.pin_" + std::to_string(pin));
        if (plain_header_bg_.empty()) plain_header_bg_ = header.cget("-bg");
        header.configure({{"-bg", marked[index] ? std::string(missing_pin_background) : plain_header_bg_}});
    }
    pins_marked_ = std::move(marked);
}

void VorlixMainApp::load_tube_library() {
    try {
        const auto folders = services_.tube_folders();
        tubes_.emplace(folders.shipped, folders.user);
        std::string skipped;
        for (const auto& file : tubes_->skipped()) {
            const auto line = with_values(_("User tube file skipped: %s"), {file.reason});
            print(line);
            skipped += (skipped.empty() ? "" : "\n") + line;
        }
        if (!skipped.empty()) library_warning_ = status_text{skipped, status_tone::trouble};
    } catch (const vorlix::setup_error& error) {
        // The window works without the library; the chooser then offers no type.
        services_.message_boxes->show_error(_("Error"), _("The tube library could not be read."), error.what());
    }
}

std::vector<std::string> VorlixMainApp::tube_entries(const std::string& typed) const {
    std::vector<std::string> entries{no_tube_entry()};
    if (!tubes_) return entries;
    const std::string pattern = typed == no_tube_entry() ? std::string() : chosen_name(typed);
    for (const auto* tube : tubes_->list(pattern)) entries.push_back(chooser_entry(tube->setup));
    return entries;
}

void VorlixMainApp::build_tube_chooser() {
    load_tube_library();
    for (const auto& pin : vorlix_rb_matrix) matrix_traces_.emplace_back(pin, [this] { mark_missing_pins(); });
    // Made last, so that the keyboard reaches the matrix, the port row and
    // the command row first, as before; placed at the end of the port row.
    const int spacing = pixels(10);
    auto frame_tube = tk::widget::create(interp_, "frame", ".frame_tube");
    frame_tube.grid({{"-in", ".frame_mid"},
                     {"-row", 0},
                     {"-column", 3},
                     {"-sticky", "e"},
                     {"-padx", tk::tcl_obj::list(std::vector<tk::tcl_obj>{0, spacing})}});
    interp_.eval({"grid", "columnconfigure", ".frame_mid", 3, "-weight", 1});
    tk::widget::create(interp_, "label", frame_tube.child_path("tube_label"), {{"-text", _("Tube:")}})
        .grid({{"-row", 0}, {"-column", 0}});
    tube_chooser_ = tk::combobox::create(interp_, frame_tube.child_path("tube_chooser"), {{"-width", 10}});
    tube_chooser_->grid({{"-row", 0}, {"-column", 1}});
    tube_chooser_->set_values(tube_entries({}));
    tube_chooser_->set(no_tube_entry());
    const std::string choose = action_command(&VorlixMainApp::tube_chosen, "tube_chosen");
    tk::bind_command(*tube_chooser_, "<<ComboboxSelected>>", choose);
    tk::bind_command(*tube_chooser_, "<Key-Return>", choose);
    tk::bind_command(*tube_chooser_, "<Key-KP_Enter>", choose);
    tk::bind_command(*tube_chooser_, "<KeyRelease>",
                     action_command(&VorlixMainApp::filter_tube_entries, "filter_tube_entries"));
    const std::string focus = action_command(&VorlixMainApp::focus_tube_chooser, "focus_tube_chooser");
    tk::bind_command(parent, "<Control-Key-t>", focus);
    tk::bind_command(parent, "<Control-Key-T>", focus);
}

void VorlixMainApp::filter_tube_entries() { tube_chooser_->set_values(tube_entries(tube_chooser_->get())); }

void VorlixMainApp::focus_tube_chooser() {
    interp_.eval({"focus", tube_chooser_->path()});
    interp_.eval({tube_chooser_->path(), "selection", "range", 0, "end"});
    interp_.eval({tube_chooser_->path(), "icursor", "end"});
}

void VorlixMainApp::tube_chosen() {
    const std::string typed = tube_chooser_->get();
    // The whole list again, for the next time it opens.
    tube_chooser_->set_values(tube_entries({}));
    const std::string name = chosen_name(typed);
    print("Tube chosen:", name);
    if (name.empty() || typed == no_tube_entry()) {
        const std::string left = tube_mode_.loaded_tube() ? tube_mode_.loaded_tube()->tube.value_or("") : std::string();
        const auto cleared = clear_incomplete_wiring();
        if (cleared == wiring_cleared::failed) return;
        take_setup(std::nullopt);
        settled_.setup = std::nullopt;
        if (cleared == wiring_cleared::cleared && !tells_of_trouble(status_))
            show_status(wiring_put_on_nc(without_full_stop(status_.text), left));
        return;
    }
    if (!tubes_) return;
    if (const auto* skipped = tubes_->refusal(name)) {
        show_status(
            {with_values(_("Tube \"%s\" refused: the user's file for it cannot be used: %s"), {name, skipped->reason}),
             status_tone::trouble});
        return;
    }
    const vorlix::library_tube* tube = tubes_->find(name);
    if (!tube) {
        show_status(
            {with_values(_("No tube \"%s\" in the library"), {name}) + suggestions_text(name), status_tone::trouble});
        return;
    }
    // The chooser wires a type by its roles; a file without them is sent
    // only on purpose, by opening it.
    if (!tube->setup.roles) {
        show_status(
            {with_values(_("Tube \"%s\" refused: %s has no [roles]"), {name, vorlix::utf8_from_path(tube->file)}),
             status_tone::trouble});
        return;
    }
    wire_tube(tube->setup);
}

std::string VorlixMainApp::suggestions_text(const std::string& name) const {
    const auto names = tubes_->suggestions(name);
    if (names.empty()) return _("; no close match");
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? _(" or ") : ", ";
        list += vorlix::suggested_tube_text(names[i], tubes_->find(names[i])->setup);
    }
    return with_values(_("; did you mean %s?"), {list});
}

void VorlixMainApp::show_library_warning() {
    if (!library_warning_) return;
    show_status(*library_warning_);
    library_warning_.reset();
}

bool VorlixMainApp::wire_tube(const vorlix::tube_setup& tube) {
    if (tube.roles) {
        const auto violations = vorlix::check_wiring(tube.pins, *tube.roles);
        if (!violations.empty()) {
            refuse(violations, tube.tube.value_or(""), _(harmful_refusal));
            return false;
        }
    }
    const pin_sources matrix = matrix_of(tube.pins);
    for (std::size_t pin = 0; pin < matrix.size(); ++pin) vorlix_rb_matrix[pin].set(matrix[pin]);
    // Whatever the setup, the user switches the outputs on once the heater
    // supply is set.
    vorlix_output_enable.set(0);
    take_setup(tube);
    apply_vorlix_settings();
    if (tube_mode_.loaded_tube() && status_.tone == status_tone::plain)
        show_status(tube_wired(*tube_mode_.loaded_tube()));
    if (tube.roles) warn_of(vorlix::wiring_warnings(tube.pins, *tube.roles), tube.tube.value_or(""));
    return true;
}

void VorlixMainApp::refuse(const std::vector<vorlix::wiring_violation>& violations, const std::string& tube,
                           const std::string& why) {
    std::string sentences;
    for (const auto& violation : violations)
        sentences += (sentences.empty() ? "" : "\n") + finding_sentence(violation, tube);
    print("Refused:", sentences);
    show_status({sentences, status_tone::trouble});
    services_.message_boxes->show_error(_("Refused"), why, sentences);
}

void VorlixMainApp::show_missing(const std::vector<vorlix::wiring_violation>& findings, const std::string& tube) {
    const auto missing = vorlix::findings_of(findings, vorlix::finding_kind::incomplete);
    if (missing.empty() || tells_of_trouble(status_)) return;
    std::string sentences;
    for (const auto& finding : missing) sentences += (sentences.empty() ? "" : " ") + finding_sentence(finding, tube);
    print("Still missing:", sentences);
    show_status(wiring_missing(without_full_stop(status_.text), sentences));
}

VorlixMainApp::wiring_cleared VorlixMainApp::clear_incomplete_wiring() {
    if (wiring_findings().empty()) return wiring_cleared::not_needed;
    print("Incomplete wiring: every pin on NC");
    // Until the box has it, the window stays with the tube.
    if (tube_chooser_) tube_chooser_->set(chooser_entry(*tube_mode_.loaded_tube()));
    for (const auto& pin : vorlix_rb_matrix) pin.set(0);
    apply_vorlix_settings();
    const bool reached = std::all_of(settled_.pins.begin(), settled_.pins.end(), [](int at) { return at == 0; });
    return reached ? wiring_cleared::cleared : wiring_cleared::failed;
}

// Only once the box has the wiring: a refusal or a failure says more.
void VorlixMainApp::warn_of(const std::vector<vorlix::wiring_violation>& warnings, const std::string& tube) {
    if (warnings.empty() || status_.tone != status_tone::plain) return;
    std::string sentences;
    for (const auto& warning : warnings) sentences += (sentences.empty() ? "" : " ") + finding_sentence(warning, tube);
    print("Warning:", sentences);
    std::string before = status_.text;
    while (!before.empty() && before.back() == '.') before.pop_back();
    show_status(wiring_warned(before, sentences));
}

// A matrix click: in tube mode the rules see it before the box does. During
// a warm-up any click only stops it, which the apply does.
void VorlixMainApp::pin_clicked() {
    if (!tube_mode_.loaded_tube() || countdown_.under_way()) {
        apply_vorlix_settings();
        return;
    }
    pin_sources pins{};
    for (std::size_t pin = 0; pin < pins.size(); ++pin) pins[pin] = vorlix_rb_matrix[pin].get();
    const auto findings = vorlix::check_wiring(sources_of_matrix(pins), *tube_mode_.loaded_tube()->roles);
    auto refused = vorlix::findings_of(findings, vorlix::finding_kind::harmful);
    std::string why = _(harmful_refusal);
    if (refused.empty() && !findings.empty() && !may_build_wiring()) {
        refused = findings;
        why = _("Nothing was sent: the outputs may be on, and this wiring is not complete.");
    }
    if (!refused.empty()) {
        for (std::size_t pin = 0; pin < pins.size(); ++pin) vorlix_rb_matrix[pin].set(settled_.pins[pin]);
        refuse(refused, tube_mode_.loaded_tube()->tube.value_or(""), why);
        return;
    }
    const auto tube = *tube_mode_.loaded_tube();
    apply_vorlix_settings();
    warn_of(vorlix::wiring_warnings(sources_of_matrix(pins), *tube.roles), tube.tube.value_or(""));
    show_missing(findings, tube.tube.value_or(""));
}

}  // namespace vorlix_gui
