#include "environment/script_library.hpp"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

namespace vorlix_gui {

namespace fs = std::filesystem;

namespace {

void set_environment(const char* name, const fs::path& value) {
#if defined(_WIN32)
    // The wide form keeps a path outside the ANSI code page intact.
    const std::wstring wide_name(name, name + std::char_traits<char>::length(name));
    const bool set = _wputenv_s(wide_name.c_str(), value.c_str()) == 0;
#else
    const bool set = setenv(name, value.c_str(), 1) == 0;
#endif
    if (!set) throw std::runtime_error(std::string("Cannot set ") + name + " for the bundled Tcl/Tk library");
}

}  // namespace

std::optional<script_library> bundled_script_library(const fs::path& executable_dir) {
    const script_library library{executable_dir / "lib" / "tcl8.6", executable_dir / "lib" / "tk8.6"};
    std::error_code error;
    if (fs::is_regular_file(library.tcl / "init.tcl", error) && fs::is_regular_file(library.tk / "tk.tcl", error))
        return library;
    return std::nullopt;
}

void use_bundled_script_library(const fs::path& executable_dir) {
    if (const auto library = bundled_script_library(executable_dir)) {
        set_environment("TCL_LIBRARY", library->tcl);
        set_environment("TK_LIBRARY", library->tk);
    }
}

}  // namespace vorlix_gui
