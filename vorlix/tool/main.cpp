#include <iostream>

#include "program.hpp"

#ifdef _WIN32
#include <exception>
#include <filesystem>
#include <string>

#include "vorlix/windows_api.hpp"

namespace {

// The program's own file name ("vorlix.exe"), however it was started: as
// "vorlix" from a console, by a full path, from a shortcut. Empty when the
// system cannot tell.
std::string module_file_name() {
    wchar_t path[MAX_PATH + 1] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return {};
    try {
        return std::filesystem::path(path).filename().string();
    } catch (const std::exception&) {
        return {};  // a name the narrow code page cannot hold: argv[0] stays
    }
}

}  // namespace
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
    // Windows users know the program by its file, so version and usage say
    // "vorlix.exe".
    std::string name = module_file_name();
    if (argc > 0 && !name.empty()) argv[0] = name.data();
#endif
    return vorlix::run_program(argc, argv, vorlix::open_serial_port, std::cout, std::cerr, vorlix::comports);
}
