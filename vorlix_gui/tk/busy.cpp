#include "tk/busy.hpp"

namespace tk {

busy_window::busy_window(const widget& window) : window_(window) {
    window_.interp().eval({tcl_obj("tk"), tcl_obj("busy"), tcl_obj("hold"), tcl_obj(window_.path()), tcl_obj("-cursor"),
                           tcl_obj("watch")});
    draw_pending(window_.interp());
}

busy_window::~busy_window() {
    try {
        window_.interp().eval({tcl_obj("tk"), tcl_obj("busy"), tcl_obj("forget"), tcl_obj(window_.path())});
    } catch (...) {
        // The window is gone (closed meanwhile): nothing is held any more.
    }
}

bool is_busy(const widget& window) {
    return window.interp().eval({tcl_obj("tk"), tcl_obj("busy"), tcl_obj("status"), tcl_obj(window.path())}).str() ==
           "1";
}

void draw_pending(interpreter& interp) { interp.eval({tcl_obj("update"), tcl_obj("idletasks")}); }

}  // namespace tk
