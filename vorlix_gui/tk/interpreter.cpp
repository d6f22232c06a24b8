#include "tk/interpreter.hpp"

#include <climits>
#include <cstring>
#include <mutex>
#include <typeinfo>
#include <utility>

#include <tk.h>

#include "tk/tcl_error.hpp"

namespace tk {

namespace {

constexpr const char* kept_exception_tag = "VORLIX_CXX";

std::string default_description(const std::exception& error) {
    return std::string(typeid(error).name()) + ": " + error.what();
}

std::string result_text(Tcl_Interp* interp) { return Tcl_GetStringResult(interp); }

}  // namespace

interpreter::interpreter(const std::string& app_name) : describer_(default_description) {
    static std::once_flag tcl_started;
    std::call_once(tcl_started, [] { Tcl_FindExecutable(nullptr); });
    interp_ = Tcl_CreateInterp();
    // Tk names the application, and its window class, after argv0; without
    // it the class is plain "Tk" and desktops cannot match the menu entry.
    tcl_obj name(app_name);
    Tcl_SetVar2Ex(interp_, "argv0", nullptr, name.get(), TCL_GLOBAL_ONLY);
    if (Tcl_Init(interp_) != TCL_OK || Tk_Init(interp_) != TCL_OK) {
        std::string message = result_text(interp_);
        Tcl_DeleteInterp(interp_);
        throw tcl_error("cannot start Tcl/Tk: " + message);
    }
}

interpreter::~interpreter() {
    if (root_exists()) {
        Tcl_Obj* words[] = {Tcl_NewStringObj("destroy", -1), Tcl_NewStringObj(".", -1)};
        for (auto* word : words) Tcl_IncrRefCount(word);
        Tcl_EvalObjv(interp_, 2, words, TCL_EVAL_GLOBAL);
        for (auto* word : words) Tcl_DecrRefCount(word);
    }
    Tcl_DeleteInterp(interp_);
}

tcl_obj interpreter::eval(const std::vector<tcl_obj>& words) {
    std::vector<Tcl_Obj*> raw;
    raw.reserve(words.size());
    for (const auto& word : words) raw.push_back(word.get());
    if (raw.size() > static_cast<std::size_t>(INT_MAX)) throw tcl_error("too many words for one command");
    if (Tcl_EvalObjv(interp_, static_cast<int>(raw.size()), raw.data(), TCL_EVAL_GLOBAL) != TCL_OK)
        throw_current_error();
    return tcl_obj::adopt(Tcl_GetObjResult(interp_));
}

void interpreter::throw_current_error() {
    tcl_obj options = tcl_obj::adopt(Tcl_GetReturnOptions(interp_, TCL_ERROR));
    Tcl_Obj* errorcode = nullptr;
    tcl_obj key("-errorcode");
    Tcl_DictObjGet(nullptr, options.get(), key.get(), &errorcode);
    if (auto kept = exception_for(errorcode)) std::rethrow_exception(kept);
    throw tcl_error(result_text(interp_));
}

void interpreter::main_loop() {
    while (root_exists()) Tcl_DoOneEvent(TCL_ALL_EVENTS);
}

void interpreter::update() {
    while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {}
}

bool interpreter::root_exists() const {
    if (Tcl_InterpDeleted(interp_)) return false;
    bool exists = Tk_MainWindow(interp_) != nullptr;
    Tcl_ResetResult(interp_);
    return exists;
}

void interpreter::set_error_describer(error_describer describer) { describer_ = std::move(describer); }

std::string interpreter::describe(const std::exception& error) const { return describer_(error); }

std::string interpreter::describe(const std::exception_ptr& error) const {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return describe(e);
    } catch (...) {
        return "unknown error";
    }
}

int interpreter::fail_with_current_exception(const std::string& action) noexcept {
    try {
        constexpr std::size_t kept_at_most = 16;
        if (kept_.size() == kept_at_most) kept_.pop_front();
        kept_.push_back({++kept_id_, std::current_exception(), action});
        tcl_obj message(describe(kept_.back().exception));
        Tcl_SetObjResult(interp_, message.get());
        tcl_obj code =
            tcl_obj::list(std::vector<tcl_obj>{tcl_obj(kept_exception_tag), tcl_obj(std::to_string(kept_id_))});
        Tcl_SetObjErrorCode(interp_, code.get());
    } catch (...) {
        Tcl_SetResult(interp_, const_cast<char*>("error while reporting an error"), TCL_STATIC);
    }
    return TCL_ERROR;
}

std::string interpreter::action_for(Tcl_Obj* errorcode) const {
    const kept_error* kept = kept_for(errorcode);
    return kept ? kept->action : std::string();
}

std::exception_ptr interpreter::exception_for(Tcl_Obj* errorcode) const {
    const kept_error* kept = kept_for(errorcode);
    return kept ? kept->exception : nullptr;
}

const interpreter::kept_error* interpreter::kept_for(Tcl_Obj* errorcode) const {
    if (!errorcode) return nullptr;
    int count = 0;
    Tcl_Obj** elements = nullptr;
    if (Tcl_ListObjGetElements(nullptr, errorcode, &count, &elements) != TCL_OK || count != 2) return nullptr;
    if (std::strcmp(Tcl_GetString(elements[0]), kept_exception_tag) != 0) return nullptr;
    for (const auto& kept : kept_)
        if (Tcl_GetString(elements[1]) == std::to_string(kept.id)) return &kept;
    return nullptr;
}

}  // namespace tk
