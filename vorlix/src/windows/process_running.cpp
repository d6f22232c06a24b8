#include <windows.h>

#include "vorlix/daemon_record.hpp"

namespace vorlix {

long this_process_id() { return static_cast<long>(::GetCurrentProcessId()); }

bool process_running(long pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD status = 0;
    const bool running = ::GetExitCodeProcess(process, &status) && status == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

}  // namespace vorlix
