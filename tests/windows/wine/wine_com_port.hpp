#pragma once

#include <filesystem>
#include <string>

namespace vorlix::e2e {

// A COM port of the Wine prefix (WINEPREFIX) that leads to a device of this
// machine: the link dosdevices/comN -> device, for the lowest N from
// first_number on that no other test holds. The link goes with the object.
class wine_com_port {
public:
    wine_com_port(const std::string& device, int first_number);
    ~wine_com_port();
    wine_com_port(const wine_com_port&) = delete;
    wine_com_port& operator=(const wine_com_port&) = delete;

    const std::string& name() const { return name_; }  // "COM12"

private:
    std::filesystem::path link_;
    std::string name_;
};

}  // namespace vorlix::e2e
