#include "tk/bind.hpp"

namespace tk {

void bind_command(const widget& tag, const std::string& sequence, const std::string& command_name) {
    // The script is the bare name of one of our commands; no outside text.
    tag.interp().eval({tcl_obj("bind"), tcl_obj(tag.path()), tcl_obj(sequence), tcl_obj(command_name)});
}

}  // namespace tk
