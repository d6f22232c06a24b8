#pragma once

#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include <tcl.h>

#include "tk/tcl_obj.hpp"

namespace tk {

using error_describer = std::function<std::string(const std::exception&)>;

// One Tcl interpreter with Tk loaded and its root window ".". Everything
// made in it (widgets, variables, commands) must not outlive it.
class interpreter {
public:
    // Tk names the application, and the root window's class, after
    // app_name. Throws tcl_error when Tcl or Tk cannot start (no display,
    // for one).
    explicit interpreter(const std::string& app_name);
    ~interpreter();

    interpreter(const interpreter&) = delete;
    interpreter& operator=(const interpreter&) = delete;

    Tcl_Interp* raw() const { return interp_; }

    // Runs one command whose words are given as values, at global level.
    // A C++ exception that a command of ours turned into a Tcl error comes
    // out again as itself; any other failure as tcl_error.
    tcl_obj eval(const std::vector<tcl_obj>& words);

    // Dispatches events until the root window is destroyed.
    void main_loop();
    // Handles every event that is already waiting, then returns.
    void update();

    bool root_exists() const;

    // How an exception that leaves one of our commands is put into words.
    void set_error_describer(error_describer describer);
    std::string describe(const std::exception& error) const;
    std::string describe(const std::exception_ptr& error) const;

    // For command procedures: keeps the exception in flight with the name of
    // the action it left, makes it the interpreter's error and returns
    // TCL_ERROR. Never throws.
    int fail_with_current_exception(const std::string& action) noexcept;
    // The kept exception if errorcode names it, else null.
    std::exception_ptr exception_for(Tcl_Obj* errorcode) const;
    // The action that the kept exception left, if errorcode names it, else empty.
    std::string action_for(Tcl_Obj* errorcode) const;

private:
    [[noreturn]] void throw_current_error();

    Tcl_Interp* interp_;
    error_describer describer_;
    struct kept_error {
        unsigned long id;
        std::exception_ptr exception;
        std::string action;
    };
    const kept_error* kept_for(Tcl_Obj* errorcode) const;

    // The latest few: background errors are reported after several may have
    // happened, and errors caught inside Tcl are never asked for.
    std::deque<kept_error> kept_;
    unsigned long kept_id_ = 0;
};

}  // namespace tk
