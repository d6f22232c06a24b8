#include "tk/photo_image.hpp"

namespace tk {

std::string create_png_photo(interpreter& interp, const std::string& name, std::string_view png_bytes) {
    return interp
        .eval({tcl_obj("image"), tcl_obj("create"), tcl_obj("photo"), tcl_obj(name), tcl_obj("-format"), tcl_obj("png"),
               tcl_obj("-data"), tcl_obj::bytes(png_bytes)})
        .str();
}

}  // namespace tk
