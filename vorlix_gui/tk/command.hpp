#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tk/interpreter.hpp"

namespace tk {

// A Tcl command without arguments that runs a C++ function. An exception
// from the function never crosses into Tcl: it becomes the command's Tcl
// error (and so, when an event called it, a background error that names
// the action). Releasing the object deletes the command.
class command {
public:
    // action_name names the action in error reports; empty: the command's name.
    command(interpreter& interp, std::string name, std::function<void()> action, std::string action_name = {});
    ~command();

    command(const command&) = delete;
    command& operator=(const command&) = delete;
    command(command&&) noexcept;
    command& operator=(command&&) noexcept;

    const std::string& name() const { return name_; }

    struct binding;

private:
    std::string name_;
    std::unique_ptr<binding> binding_;
};

// A fresh command name for the given purpose, unique in the process.
std::string unique_command_name(const std::string& purpose);

}  // namespace tk
