#include "environment/utf8_text.hpp"

#if defined(_WIN32)
#include "vorlix/windows_api.hpp"

#include <stdexcept>
#endif

namespace vorlix_gui {

std::filesystem::path path_from_utf8(const std::string& text) {
#if defined(_WIN32)
    // A narrow path would be read in the ANSI code page.
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::string utf8_text(const std::filesystem::path& path) {
#if defined(_WIN32)
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

#if defined(_WIN32)
std::string utf8_from_wide(std::wstring_view text) {
    if (text.empty()) return {};
    const auto length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0) throw std::runtime_error("Cannot convert a system text to UTF-8");
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}
#endif

}  // namespace vorlix_gui
