#include <cstdlib>
#include <string>

#include "vorlix/tube_index_file.hpp"

namespace vorlix {

// The wide environment, so that a profile folder outside the ANSI code page
// arrives whole.
std::optional<std::filesystem::path> tube_index_file() {
    return windows_tube_index_file([](std::string_view name) -> std::optional<std::filesystem::path> {
        const std::wstring wide_name(name.begin(), name.end());
        const wchar_t* value = _wgetenv(wide_name.c_str());
        if (!value || !*value) return std::nullopt;
        return std::filesystem::path(value);
    });
}

}  // namespace vorlix
