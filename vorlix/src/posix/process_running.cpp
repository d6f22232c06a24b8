#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "vorlix/daemon_record.hpp"

namespace vorlix {

long this_process_id() { return static_cast<long>(::getpid()); }

bool process_running(long pid) {
    // Another user's process may not be signalled, yet it runs.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace vorlix
