#include "vorlix/audit/process_identity.hpp"

#include <string>

#include "vorlix/utf8_path.hpp"
#include "vorlix/windows_api.hpp"

namespace vorlix::audit {

namespace {

std::string environment_text(const wchar_t* name) {
    wchar_t value[512];
    const DWORD length = GetEnvironmentVariableW(name, value, 512);
    if (length == 0 || length >= 512) return {};
    // The path helper turns wide text into UTF-8.
    return utf8_from_path(std::filesystem::path(std::wstring(value, length)));
}

}  // namespace

process_identity this_process() {
    return {environment_text(L"USERNAME"), environment_text(L"COMPUTERNAME"), this_process_id()};
}

long long this_process_id() { return static_cast<long long>(GetCurrentProcessId()); }

}  // namespace vorlix::audit
