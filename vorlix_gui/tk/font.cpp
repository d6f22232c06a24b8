#include "tk/font.hpp"

#include <vector>

#include "tk/tcl_error.hpp"

namespace tk {

std::string create_bold_default_font(interpreter& interp, const std::string& name) {
    tcl_obj actual = interp.eval({tcl_obj("font"), tcl_obj("actual"), tcl_obj("TkDefaultFont")});
    int count = 0;
    Tcl_Obj** elements = nullptr;
    if (Tcl_ListObjGetElements(interp.raw(), actual.get(), &count, &elements) != TCL_OK)
        throw tcl_error(Tcl_GetStringResult(interp.raw()));
    std::vector<tcl_obj> words{tcl_obj("font"), tcl_obj("create"), tcl_obj(name)};
    for (int i = 0; i < count; ++i) words.push_back(tcl_obj::adopt(elements[i]));
    words.emplace_back("-weight");
    words.emplace_back("bold");
    return interp.eval(words).str();
}

}  // namespace tk
