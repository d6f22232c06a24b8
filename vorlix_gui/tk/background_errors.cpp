#include "tk/background_errors.hpp"

#include "tk/tcl_error.hpp"
#include "tk/tcl_obj.hpp"

namespace tk {

namespace {

struct report_target {
    interpreter* interp;
    std::ostream* err;
};

std::string describe_background_error(const interpreter& interp, Tcl_Obj* message, Tcl_Obj* options) {
    Tcl_Obj* errorcode = nullptr;
    tcl_obj key("-errorcode");
    if (options) Tcl_DictObjGet(nullptr, options, key.get(), &errorcode);
    if (auto kept = interp.exception_for(errorcode)) return interp.action_for(errorcode) + ": " + interp.describe(kept);
    return std::string("a window action: Tcl error: ") + Tcl_GetString(message);
}

int report(ClientData data, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    auto* target = static_cast<report_target*>(data);
    try {
        std::string text = objc >= 2
                               ? describe_background_error(*target->interp, objv[1], objc >= 3 ? objv[2] : nullptr)
                               : std::string("a window action: unknown error");
        *target->err << "Error in " << text << std::endl;
    } catch (...) {
        // The report itself must never raise: the window stays open.
    }
    return TCL_OK;
}

void release(ClientData data) { delete static_cast<report_target*>(data); }

}  // namespace

void install_background_error_report(interpreter& interp, std::ostream& err) {
    const char* name = "::vorlix_background_error";
    auto* target = new report_target{&interp, &err};
    if (!Tcl_CreateObjCommand(interp.raw(), name, report, target, release)) {
        delete target;
        throw tcl_error("cannot create the background error report");
    }
    interp.eval({tcl_obj("interp"), tcl_obj("bgerror"), tcl_obj(""), tcl_obj(name)});
}

}  // namespace tk
