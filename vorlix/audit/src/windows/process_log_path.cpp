#include <cstdlib>
#include <string>

#include "vorlix/audit/log_location.hpp"

namespace vorlix::audit {

// The wide environment, so that a profile folder outside the ANSI code page
// arrives whole.
std::optional<std::filesystem::path> log_path() {
    return windows_log_path([](std::string_view name) -> std::optional<std::filesystem::path> {
        const std::wstring wide_name(name.begin(), name.end());
        const wchar_t* value = _wgetenv(wide_name.c_str());
        if (!value || !*value) return std::nullopt;
        return std::filesystem::path(value);
    });
}

}  // namespace vorlix::audit
