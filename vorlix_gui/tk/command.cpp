#include "tk/command.hpp"

#include <atomic>
#include <utility>

#include "tk/tcl_error.hpp"

namespace tk {

struct command::binding {
    interpreter* interp;
    std::function<void()> action;
    std::string action_name;
    Tcl_Command token = nullptr;
};

namespace {

int run_action(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    auto* bound = static_cast<command::binding*>(data);
    if (objc != 1) {
        Tcl_WrongNumArgs(interp, 1, objv, "");
        return TCL_ERROR;
    }
    try {
        bound->action();
        return TCL_OK;
    } catch (...) {
        return bound->interp->fail_with_current_exception(bound->action_name);
    }
}

void forget_token(ClientData data) { static_cast<command::binding*>(data)->token = nullptr; }

}  // namespace

command::command(interpreter& interp, std::string name, std::function<void()> action, std::string action_name)
    : name_(std::move(name)),
      binding_(new binding{&interp, std::move(action), action_name.empty() ? name_ : std::move(action_name)}) {
    binding_->token = Tcl_CreateObjCommand(interp.raw(), name_.c_str(), run_action, binding_.get(), forget_token);
    if (!binding_->token) throw tcl_error("cannot create the command " + name_);
}

command::~command() {
    if (binding_ && binding_->token) Tcl_DeleteCommandFromToken(binding_->interp->raw(), binding_->token);
}

command::command(command&& other) noexcept = default;

command& command::operator=(command&& other) noexcept {
    if (this != &other) {
        if (binding_ && binding_->token) Tcl_DeleteCommandFromToken(binding_->interp->raw(), binding_->token);
        name_ = std::move(other.name_);
        binding_ = std::move(other.binding_);
    }
    return *this;
}

std::string unique_command_name(const std::string& purpose) {
    static std::atomic<unsigned long> counter{0};
    return "::vorlix_" + purpose + "_" + std::to_string(++counter);
}

}  // namespace tk
