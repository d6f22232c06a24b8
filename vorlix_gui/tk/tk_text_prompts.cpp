#include "tk/tk_text_prompts.hpp"

#include "tk/tcl_error.hpp"

namespace tk {

namespace {

// Returns {1 TEXT} when taken, {0 {}} otherwise.
constexpr const char* prompt_procedure = R"tcl(
proc ::tk_text_prompt {title message ok cancel} {
    set w .text_prompt
    catch {destroy $w}
    toplevel $w
    wm title $w $title
    wm transient $w .
    wm resizable $w 0 0
    label $w.message -text $message -justify left -anchor w
    entry $w.entry -width 32
    frame $w.buttons
    button $w.buttons.ok -text $ok -default active -command {set ::tk_text_prompt_answer 1}
    button $w.buttons.cancel -text $cancel -command {set ::tk_text_prompt_answer 0}
    grid $w.message -row 0 -column 0 -sticky w -padx 10 -pady {10 4}
    grid $w.entry -row 1 -column 0 -sticky ew -padx 10
    grid $w.buttons -row 2 -column 0 -sticky e -padx 10 -pady 10
    pack $w.buttons.ok $w.buttons.cancel -side left -padx {6 0}
    bind $w <Key-Return> {set ::tk_text_prompt_answer 1}
    bind $w <Key-KP_Enter> {set ::tk_text_prompt_answer 1}
    bind $w <Key-Escape> {set ::tk_text_prompt_answer 0}
    wm protocol $w WM_DELETE_WINDOW {set ::tk_text_prompt_answer 0}
    # Gone some other way (the application closing): no answer.
    bind $w <Destroy> {set ::tk_text_prompt_answer 0}
    set ::tk_text_prompt_answer {}
    focus $w.entry
    catch {grab $w}
    vwait ::tk_text_prompt_answer
    set taken $::tk_text_prompt_answer
    set text {}
    if {[winfo exists $w.entry]} { set text [$w.entry get] }
    catch {grab release $w}
    catch {destroy $w}
    if {$taken} { return [list 1 $text] }
    return [list 0 {}]
}
)tcl";

}  // namespace

std::optional<std::string> tk_text_prompts::ask_text(const text_request& request) {
    if (interp_.eval({"info", "procs", "::tk_text_prompt"}).str().empty()) interp_.eval({"eval", prompt_procedure});
    tcl_obj result;
    try {
        result = interp_.eval({"::tk_text_prompt", request.title, request.message, request.ok, request.cancel});
    } catch (const tcl_error&) {
        // The application went away while the dialog was open.
        if (interp_.root_exists()) throw;
        return std::nullopt;
    }
    const auto words = interp_.eval({"lindex", result, 0}).str();
    if (words != "1") return std::nullopt;
    return interp_.eval({"lindex", result, 1}).str();
}

}  // namespace tk
