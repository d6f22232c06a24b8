#include "wine_com_port.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace vorlix::e2e {

namespace {

// Windows numbers its COM ports up to 256.
constexpr int last_com_number = 256;

std::filesystem::path dosdevices() {
    const char* prefix = std::getenv("WINEPREFIX");
    if (!prefix || !*prefix) throw std::runtime_error("WINEPREFIX is not set");
    return std::filesystem::path(prefix) / "dosdevices";
}

}  // namespace

wine_com_port::wine_com_port(const std::string& device, int first_number) {
    const auto directory = dosdevices();
    for (int number = first_number; number <= last_com_number; ++number) {
        auto link = directory / ("com" + std::to_string(number));
        // symlink() fails on an existing name, so tests running at the same
        // time never share a port.
        if (::symlink(device.c_str(), link.c_str()) == 0) {
            link_ = link;
            name_ = "COM" + std::to_string(number);
            return;
        }
        if (errno != EEXIST) throw std::runtime_error("cannot link " + link.string() + ": " + std::strerror(errno));
    }
    throw std::runtime_error("no free COM port in " + directory.string());
}

wine_com_port::~wine_com_port() { ::unlink(link_.c_str()); }

}  // namespace vorlix::e2e
